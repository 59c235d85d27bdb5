#include "operations/diagnostics/dump/decoding.h"

#include <cassert>

namespace Operations::Diagnostics {

void decodeBits(const Node& node, std::uint64_t flags, const char* metaName, std::span<const BitRow> rows,
                std::uint64_t validBits)
{
    for (const BitRow& row : rows) {
        const bool isSet = flags >> row.bit & 1;
        const char* text = isSet ? row.whenSet : row.whenClear;
        if (text && (validBits >> row.bit & 1)) {
            node.addBit(row.bit, {row.metaName ? row.metaName : metaName, text,
                                  isSet ? row.severityWhenSet : row.severityWhenClear});
        }
    }
}

void decodeBits(const StructureView& structure, const BitTable& table, std::uint64_t validBits)
{
    assert(table.rows.back().bit < 8 * structure.bytesOf(table.member).size());
    decodeBits(structure.nodeOf(table.member), structure.valueOf(table.member), table.metaName, table.rows, validBits);
}

void decodeBits(const StructureView& structure, std::span<const BitTable> tables)
{
    for (const BitTable& table : tables)
        decodeBits(structure, table);
}

std::optional<Meaning> criticalUnlessZero(std::uint64_t failures, const StructureView&)
{
    return Meaning{{}, failures != 0 ? Severity::Critical : Severity::None};
}

void decodeValues(const StructureView& structure, std::span<const ValueRow> rows)
{
    for (const ValueRow& row : rows) {
        if (const auto meaning = row.meaningOf(structure.valueOf(row.member), structure))
            structure.nodeOf(row.member).annotate({row.metaName, meaning->value, meaning->severity});
    }
}

} // namespace Operations::Diagnostics
