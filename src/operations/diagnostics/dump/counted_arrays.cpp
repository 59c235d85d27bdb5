#include "operations/diagnostics/dump/counted_arrays.h"

namespace Operations::Diagnostics {

Annotation tieToDevice(std::uint64_t deviceNumber)
{
    return {.association = associationByDeviceNumber(static_cast<std::uint16_t>(deviceNumber))};
}

void decodeCountedArrays(const StructureView& structure, std::span<const CountedArray> arrays)
{
    for (const CountedArray& array : arrays) {
        const Common::ByteView bytes = structure.bytesOf(array.member);
        const DriveEntries entries(Common::Bytes(bytes.begin(), bytes.end()), array.entry);
        const std::size_t count = std::min<std::uint64_t>(structure.valueOf(array.count), entries.count());
        const Node member = structure.nodeOf(array.member);
        for (std::uint16_t index = 0; index < count; ++index)
            member.addIndex(index, array.meaningOf(entries[index]));
    }
}

} // namespace Operations::Diagnostics
