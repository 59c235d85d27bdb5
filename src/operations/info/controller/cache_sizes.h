#pragma once

#include <cstdint>

struct CACHE_CONFIG_STATUS;

namespace Operations::ControllerInfo {

/// One of the memory sizes of `cache`, in blocks. The structure says in which unit it counts them.
std::uint32_t inBlocks(const CACHE_CONFIG_STATUS& cache, std::uint32_t size);

} // namespace Operations::ControllerInfo
