#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a device or a logical drive that the controller erases. An erase gets no further by itself.
struct Erase {
    /// Bits 0-2 the state (1 queued, 2 erasing, 3 completed, 4 failed, 5 aborted), 3-7 the method and pattern, 8-14
    /// the percentage. 0 when there is no erase.
    std::uint16_t word = 0;

    void describe(Keys& keys) { keys("eraseWord", word); }
};

} // namespace Sim
