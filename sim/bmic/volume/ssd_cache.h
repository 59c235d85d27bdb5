#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a logical drive that is the SSD cache of another.
struct SsdCache {
    static constexpr std::string_view kKey = "ssdCache";

    std::optional<unsigned> primary; ///< The number of the cached logical drive; the machine file counts from 1.
    std::uint8_t algorithm = 2;
    std::uint8_t writePolicy = 2; ///< 1 read-only, 2 write-through, 3 write-back.
    std::uint32_t lineBlocks = 128;
    std::uint8_t maxWriteCommands = 0;
    std::uint8_t maxReadCommands = 0;
    std::uint8_t warmDepth = 3;

    std::uint8_t condition = 1; ///< As bCacheState; 1 is good.
    std::uint32_t dirtyLines = 0;
    std::uint32_t startingDirtyLines = 0;

    void describe(Keys& keys);
};

} // namespace Sim
