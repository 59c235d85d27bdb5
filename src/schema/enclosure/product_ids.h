#pragma once

// The product identifiers that enclosure processors, expanders and backplanes report in their INQUIRY data:
// 16 characters, padded with blanks, and compared in full length.

inline constexpr char PRODUCT_ID_GENERIC_SEP[] = "GENERIC SEP     ";

inline constexpr char PRODUCT_ID_ALDORVIK[] = "ALDORVIK        ";
inline constexpr char PRODUCT_ID_BESKOLM[] = "BESKOLM         ";
inline constexpr char PRODUCT_ID_CARNEVIK[] = "CARNEVIK        ";
inline constexpr char PRODUCT_ID_DOLMERIN[] = "DOLMERIN        ";
inline constexpr char PRODUCT_ID_ERMSKAL[] = "ERMSKAL         ";
inline constexpr char PRODUCT_ID_FAVRIDE[] = "FAVRIDE         ";
inline constexpr char PRODUCT_ID_GOLVANTH[] = "GOLVANTH        ";
inline constexpr char PRODUCT_ID_GOLVANTH_SEP[] = "GOLVANTH_SEP    ";
inline constexpr char PRODUCT_ID_ORX50[] = "ORX50           ";
inline constexpr char PRODUCT_ID_ORX60[] = "ORX60           ";
inline constexpr char PRODUCT_ID_ORX70[] = "ORX70           ";
inline constexpr char PRODUCT_ID_PENDRAL[] = "PENDRAL         ";
inline constexpr char PRODUCT_ID_QUOSTIN[] = "QUOSTIN         ";
inline constexpr char PRODUCT_ID_RELVANO[] = "RELVANO_EXTERNAL"; // The one that has no blank.
inline constexpr char PRODUCT_ID_RW46_12_2[] = "RW46_12_2       ";
inline constexpr char PRODUCT_ID_RW46_25_2[] = "RW46_25_2       ";
inline constexpr char PRODUCT_ID_RW48[] = "RW48            ";
inline constexpr char PRODUCT_ID_SASKIRN[] = "SASKIRN         ";
inline constexpr char PRODUCT_ID_TORVELIN[] = "TORVELIN        ";
inline constexpr char PRODUCT_ID_TW45_12_6[] = "TW45_12_6       ";
inline constexpr char PRODUCT_ID_TW45_16_8[] = "TW45_16_8       ";
inline constexpr char PRODUCT_ID_TW45_3_6[] = "TW45_3_6        ";
inline constexpr char PRODUCT_ID_TW45_3_8[] = "TW45_3_8        ";
inline constexpr char PRODUCT_ID_UNDRASK[] = "UNDRASK         ";
inline constexpr char PRODUCT_ID_VIRMOTH[] = "VIRMOTH         ";
inline constexpr char PRODUCT_ID_WELKARN[] = "WELKARN         ";
inline constexpr char PRODUCT_ID_WQD_EXTERNAL_EXPANDER[] = "WQD_EXTERNAL_EXP";
inline constexpr char PRODUCT_ID_WQD_INTERNAL_EXPANDER[] = "WQD_INTERNAL_EXP";
inline constexpr char PRODUCT_ID_ZIMBRAK[] = "ZIMBRAK         ";

// The storage-server backplanes that support zoning.
inline constexpr char PRODUCT_ID_ZONING_BACKPLANE_1[] = "ZONEPLANE.1     ";
inline constexpr char PRODUCT_ID_ZONING_BACKPLANE_2[] = "ZONEPLANE.2     ";
inline constexpr char PRODUCT_ID_ZONING_BACKPLANE_3[] = "ZONEPLANE.3     ";

// The products whose enclosure processors keep records of the enclosure's replaceable parts. The first, an expander
// card, keeps only the revision of its chip; the others are disk enclosures, storage servers, a faster expander card
// and a storage blade.
inline constexpr const char* kProductsWithPartRecords[] = {
    "VX EXPANDER 6G  ", "VX ENCLOSURE D2 ", "VX ENCLOSURE D3 ", "VX ENCLOSURE D6 ", "VX SERVER S1    ",
    "VX SERVER S2    ", "VX SERVER S3    ", "VX EXPANDER 12G ", "VX BLADE B1     ",
};
