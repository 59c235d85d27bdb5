#pragma once

// Arrays of which another member says how many entries are in use.

#include "operations/diagnostics/dump/drive_arrays.h"

namespace Operations::Diagnostics {

struct CountedArray {
    const char* member;
    const char* count;
    Entry entry;
    Annotation (*meaningOf)(std::uint64_t entry);
};

/// The meaning of an entry that holds a device number.
Annotation tieToDevice(std::uint64_t deviceNumber);

/// Adds an index node for each entry in use. A count beyond the array's room stops at its end.
void decodeCountedArrays(const StructureView& structure, std::span<const CountedArray> arrays);

} // namespace Operations::Diagnostics
