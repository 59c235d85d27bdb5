#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a controller's background work: surface analysis and the supervision of its drives.
struct Background {
    static constexpr std::string_view kKey = "background";

    std::uint16_t surfaceDelay = 30; ///< In tenths of a second.
    std::uint8_t parallelScans = 1;
    std::uint8_t maxParallelScans = 16;
    std::uint16_t monitorDelay = 60;
    bool paused = false;

    void describe(Keys& keys);
};

} // namespace Sim
