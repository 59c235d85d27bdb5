#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a tape drive's disaster-recovery mode, in which it poses as a CD-ROM drive.
struct TapeRecovery {
    static constexpr std::uint8_t kPeripheralType = 0x05;

    bool enabled = false;

    void describe(Keys& keys) { keys("recoveryMode", enabled); }
};

} // namespace Sim
