#include "os/catalogue/controller_catalogue.h"

#include "interface/vocabulary.h"
#include "os/catalogue/controller_mask.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Core::SysMod {
namespace {

constexpr std::string_view kSas = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS;
constexpr std::string_view kVeskarin = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VESKARIN;
constexpr std::string_view kOrbisk = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK;
constexpr std::string_view kKaldren = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN;
constexpr std::string_view kOrxDulvek = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK;
constexpr std::string_view kFelwick = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELWICK;
constexpr std::string_view kMerrado = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO;
constexpr std::string_view kGustro = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO;
constexpr std::string_view kPrellik = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK;
constexpr std::string_view kTambrell = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL;

constexpr ControllerModel kModels[] = {
    {0x0001, 0x1101, ATTR_VALUE_CONTROLLER_NAME_OLMATH, kSas, "Korvane Olmath"},
    {0x0001, 0x1102, ATTR_VALUE_CONTROLLER_NAME_ZENTHARO, kSas, "Korvane Zentharo"},
    {0x0001, 0x1103, ATTR_VALUE_CONTROLLER_NAME_LOMBRAK, kSas, "Korvane Lombrak"},
    {0x0001, kWordSwappingSubsystemId, ATTR_VALUE_CONTROLLER_NAME_KRASTOL, kSas, "Korvane Krastol"},

    {0x0002, 0x1201, ATTR_VALUE_CONTROLLER_NAME_VELTRIM, kVeskarin, "Korvane Veltrim"},
    {0x0002, 0x1202, ATTR_VALUE_CONTROLLER_NAME_TOLBRIC, kVeskarin, "Korvane Tolbric"},
    {0x0002, 0x1203, ATTR_VALUE_CONTROLLER_NAME_QUELMAR, kVeskarin, "Korvane Quelmar"},
    {0x0002, 0x1204, ATTR_VALUE_CONTROLLER_NAME_ROVENTA, kVeskarin, "Korvane Roventa"},
    {0x0002, 0x1205, ATTR_VALUE_CONTROLLER_NAME_ARKOVAL, kVeskarin, "Korvane Arkoval"},

    {0x0003, 0x1301, ATTR_VALUE_CONTROLLER_NAME_HOSVEN, kOrbisk, "Korvane Hosven"},
    {0x0003, 0x1302, ATTR_VALUE_CONTROLLER_NAME_HALVISK, kOrbisk, "Korvane Halvisk"},
    {0x0003, 0x1303, ATTR_VALUE_CONTROLLER_NAME_BRIMMOT, kOrbisk, "Korvane Brimmot"},
    {0x0003, 0x1304, ATTR_VALUE_CONTROLLER_NAME_RASKOVE, kOrbisk, "Korvane Raskove"},
    {0x0003, 0x1305, ATTR_VALUE_CONTROLLER_NAME_PELTRONE, kOrbisk, "Korvane Peltrone"},
    {0x0003, 0x1306, ATTR_VALUE_CONTROLLER_NAME_SIBBLET, kOrbisk, "Korvane Sibblet"},

    {0x0004, 0x1401, ATTR_VALUE_CONTROLLER_NAME_ISKARNE, kKaldren, "Korvane Iskarne"},

    {0x0005, 0x1501, ATTR_VALUE_CONTROLLER_NAME_NESKOR, kOrxDulvek, "Korvane Neskor"},

    {0x0006, 0x1601, ATTR_VALUE_CONTROLLER_NAME_FELWICK, kFelwick, "Korvane Felwick"},

    {0x0007, 0x1701, ATTR_VALUE_CONTROLLER_NAME_MERRADO_AHCI, kMerrado, "Korvane Merrado AHCI"},
    {0x0007, 0x1702, ATTR_VALUE_CONTROLLER_NAME_MERRADO_LSI, kMerrado, "Korvane Merrado LSI"},

    {0x0008, 0x1801, ATTR_VALUE_CONTROLLER_NAME_GUSTRO, kGustro, "Korvane Gustro"},
    {0x0008, 0x1802, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_4PORT, kGustro, "Korvane Gustro 4PORT"},
    {0x0008, 0x1803, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_6PORT, kGustro, "Korvane Gustro 6PORT"},
    {0x0008, 0x1804, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_RW59, kGustro, "Korvane Gustro RW59"},
    {0x0008, 0x1805, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT3, kGustro, "Korvane Gustro VT3"},
    {0x0008, 0x1806, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT5, kGustro, "Korvane Gustro VT5"},
    {0x0008, 0x1807, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT7, kGustro, "Korvane Gustro VT7"},

    {0x0009, 0x1901, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_16E, kPrellik, "Korvane Brellok 1000 16E"},
    {0x0009, 0x1902, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_16I, kPrellik, "Korvane Brellok 1000 16I"},
    {0x0009, 0x1903, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_4I4E, kPrellik, "Korvane Brellok 1000 4I4E"},
    {0x0009, 0x1904, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8E, kPrellik, "Korvane Brellok 1000 8E"},
    {0x0009, 0x1905, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8I, kPrellik, "Korvane Brellok 1000 8I"},
    {0x0009, 0x1906, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8I8E, kPrellik, "Korvane Brellok 1000 8I8E"},
    {0x0009, 0x1907, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_OEM1, kPrellik, "Korvane Brellok OEM1"},
    {0x0009, 0x1908, ATTR_VALUE_CONTROLLER_NAME_BRELLOK_OEM2, kPrellik, "Korvane Brellok OEM2"},
    {0x0009, 0x1909, ATTR_VALUE_CONTROLLER_NAME_J34, kPrellik, "Korvane J34"},
    {0x0009, 0x190A, ATTR_VALUE_CONTROLLER_NAME_J34AR, kPrellik, "Korvane J34AR"},
    {0x0009, 0x190B, ATTR_VALUE_CONTROLLER_NAME_J34NR, kPrellik, "Korvane J34NR"},
    {0x0009, 0x190C, ATTR_VALUE_CONTROLLER_NAME_J36, kPrellik, "Korvane J36"},
    {0x0009, 0x190D, ATTR_VALUE_CONTROLLER_NAME_J38, kPrellik, "Korvane J38"},
    {0x0009, 0x190E, ATTR_VALUE_CONTROLLER_NAME_J57BR, kPrellik, "Korvane J57BR"},
    {0x0009, 0x190F, ATTR_VALUE_CONTROLLER_NAME_JORVELL_580, kPrellik, "Korvane Jorvell 580"},
    {0x0009, 0x1910, ATTR_VALUE_CONTROLLER_NAME_JORVELL_581, kPrellik, "Korvane Jorvell 581"},
    {0x0009, 0x1911, ATTR_VALUE_CONTROLLER_NAME_JORVELL_582, kPrellik, "Korvane Jorvell 582"},
    {0x0009, 0x1912, ATTR_VALUE_CONTROLLER_NAME_JORVELL_583, kPrellik, "Korvane Jorvell 583"},
    {0x0009, 0x1913, ATTR_VALUE_CONTROLLER_NAME_JORVELL_584, kPrellik, "Korvane Jorvell 584"},
    {0x0009, 0x1914, ATTR_VALUE_CONTROLLER_NAME_JORVELL_585, kPrellik, "Korvane Jorvell 585"},

    {0x000A, 0x1A01, ATTR_VALUE_CONTROLLER_NAME_BEXOLA, kTambrell, "Korvane Bexola"},
    {0x000A, 0x1A02, ATTR_VALUE_CONTROLLER_NAME_BRUVIK, kTambrell, "Korvane Bruvik"},
    {0x000A, 0x1A03, ATTR_VALUE_CONTROLLER_NAME_CAMVIR, kTambrell, "Korvane Camvir"},
    {0x000A, 0x1A04, ATTR_VALUE_CONTROLLER_NAME_DESKARO, kTambrell, "Korvane Deskaro"},
    {0x000A, 0x1A05, ATTR_VALUE_CONTROLLER_NAME_DORRIK, kTambrell, "Korvane Dorrik"},
    {0x000A, 0x1A06, ATTR_VALUE_CONTROLLER_NAME_FANDOLK, kTambrell, "Korvane Fandolk"},
    {0x000A, 0x1A07, ATTR_VALUE_CONTROLLER_NAME_FOLMAR, kTambrell, "Korvane Folmar"},
    {0x000A, 0x1A08, ATTR_VALUE_CONTROLLER_NAME_LIRRUM, kTambrell, "Korvane Lirrum"},
    {0x000A, 0x1A09, ATTR_VALUE_CONTROLLER_NAME_MELKORA, kTambrell, "Korvane Melkora"},
    {0x000A, 0x1A0A, ATTR_VALUE_CONTROLLER_NAME_MIRDAS, kTambrell, "Korvane Mirdas"},
    {0x000A, 0x1A0B, ATTR_VALUE_CONTROLLER_NAME_OMBRELL, kTambrell, "Korvane Ombrell"},
    {0x000A, 0x1A0C, ATTR_VALUE_CONTROLLER_NAME_PASKELL, kTambrell, "Korvane Paskell"},
    {0x000A, 0x1A0D, ATTR_VALUE_CONTROLLER_NAME_Q326BR, kTambrell, "Korvane Q326BR"},
    {0x000A, 0x1A0E, ATTR_VALUE_CONTROLLER_NAME_Q329BR, kTambrell, "Korvane Q329BR"},
    {0x000A, 0x1A0F, ATTR_VALUE_CONTROLLER_NAME_Q603, kTambrell, "Korvane Q603"},
    {0x000A, 0x1A10, ATTR_VALUE_CONTROLLER_NAME_Q603AR, kTambrell, "Korvane Q603AR"},
    {0x000A, 0x1A11, ATTR_VALUE_CONTROLLER_NAME_Q608, kTambrell, "Korvane Q608"},
    {0x000A, 0x1A12, ATTR_VALUE_CONTROLLER_NAME_Q856M, kTambrell, "Korvane Q856M"},
    {0x000A, 0x1A13, ATTR_VALUE_CONTROLLER_NAME_Q903, kTambrell, "Korvane Q903"},
    {0x000A, 0x1A14, ATTR_VALUE_CONTROLLER_NAME_Q903AR, kTambrell, "Korvane Q903AR"},
    {0x000A, 0x1A15, ATTR_VALUE_CONTROLLER_NAME_Q908, kTambrell, "Korvane Q908"},
    {0x000A, 0x1A16, ATTR_VALUE_CONTROLLER_NAME_QUENTAB, kTambrell, "Korvane Quentab"},
    {0x000A, 0x1A17, ATTR_VALUE_CONTROLLER_NAME_SOLVEK, kTambrell, "Korvane Solvek"},
    {0x000A, 0x1A18, ATTR_VALUE_CONTROLLER_NAME_ZOPHIRA, kTambrell, "Korvane Zophira"},
};

template <typename Test>
const ControllerModel* findModel(Test test)
{
    const auto found = std::find_if(std::begin(kModels), std::end(kModels), test);
    return found == std::end(kModels) ? nullptr : found;
}

} // namespace

std::span<const ControllerModel> controllerCatalogue()
{
    return kModels;
}

const ControllerModel* findControllerModel(std::string_view name)
{
    return findModel([&](const ControllerModel& model) { return model.name == name; });
}

std::string_view lookupControllerName(std::uint32_t subsystemId, std::uint32_t pciId)
{
    const auto isBoard = [&](const ControllerModel& model) {
        return makerPciId(model.subsystemDeviceId) == subsystemId;
    };
    const auto isBoardAndChip = [&](const ControllerModel& model) {
        return isBoard(model) && makerPciId(model.deviceId) == pciId;
    };

    if (const ControllerModel* model = findModel(isBoardAndChip))
        return model->name;
    if (const ControllerModel* model = findModel(isBoard))
        return model->name;
    return allowedControllerMask().genericControllerSupport ? ATTR_VALUE_CONTROLLER_NAME_GENERIC : "";
}

std::string_view lookupFirmwareFamily(std::string_view name)
{
    const ControllerModel* model = findControllerModel(name);
    return model ? model->family : ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

} // namespace Core::SysMod
