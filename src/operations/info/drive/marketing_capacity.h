#pragma once

#include "core/attribute_source.h"

#include <string>

namespace Operations {

/// The number of blocks that the drive would have if the decimal size on its label were meant in powers of 1024: 4 TiB
/// for a drive sold as 4.0 TB. Works from ATTR_NAME_TOTAL_BLOCKS and ATTR_NAME_BLOCK_SIZE (512 when absent).
///
/// Empty without a block count, and for a size that no drive can have.
std::string marketingCapacity(const Core::AttributeSource& drive);

} // namespace Operations
