#pragma once

// The tables that say what the flags and codes of a dumped structure mean.

#include "operations/diagnostics/dump/structure.h"

namespace Operations::Diagnostics {

/// One flag. A state without a text gets no node.
struct BitRow {
    std::uint8_t bit;
    const char* whenSet;
    Severity severityWhenSet = Severity::None;
    const char* whenClear = nullptr;
    Severity severityWhenClear = Severity::None;
    const char* metaName = nullptr; ///< Only where it is not that of the table.
};

struct BitTable {
    const char* member;
    const char* metaName;
    std::span<const BitRow> rows;
};

inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

/// Adds a bit node for each row that has a text for the state of its bit, in the order of the rows. Rows for bits
/// outside `validBits` are passed over.
void decodeBits(const Node& node, std::uint64_t flags, const char* metaName, std::span<const BitRow> rows,
                std::uint64_t validBits = kAllBits);
void decodeBits(const StructureView& structure, const BitTable& table, std::uint64_t validBits = kAllBits);
void decodeBits(const StructureView& structure, std::span<const BitTable> tables);

struct Meaning {
    Core::AttributeValue value;
    Severity severity = Severity::None;
};

/// A member that is decoded as a whole. A value without a meaning leaves it as it was dumped.
struct ValueRow {
    const char* member;
    const char* metaName;
    std::optional<Meaning> (*meaningOf)(std::uint64_t value, const StructureView& structure);
};

/// Makes one of the schema's To...Value converters the function of a row.
template <auto Convert>
std::optional<Meaning> convertedBy(std::uint64_t value, const StructureView&)
{
    return Meaning{Convert(value)};
}

/// For a map of failures, which gets a severity and nothing else.
inline constexpr const char* kNoMetaValue = nullptr;
std::optional<Meaning> criticalUnlessZero(std::uint64_t failures, const StructureView& structure);

void decodeValues(const StructureView& structure, std::span<const ValueRow> rows);

} // namespace Operations::Diagnostics
