#pragma once

#include "core/attribute_source.h"

#include <string>

namespace Operations {

/// The number of blocks that the drive would have if the decimal size on its label were meant in powers of 1024: 4 TiB
/// for a drive sold as 4.0 TB. Works from ATTR_NAME_TOTAL_BLOCKS, which counts blocks of ATTR_NAME_BLOCK_SIZE bytes
/// (512 when absent), as the drive itself states them; the result counts the same blocks.
///
/// Empty without a block count, and for a size that no drive can have.
std::string marketingCapacity(const Core::AttributeSource& drive);

/// The same for a drive behind an array controller, whose ATTR_NAME_TOTAL_BLOCKS counts 512-byte sectors whatever the
/// drive's block size; the result counts sectors too.
std::string marketingCapacityInSectors(const Core::AttributeSource& drive);

} // namespace Operations
