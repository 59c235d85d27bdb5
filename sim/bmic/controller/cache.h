#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a controller's own cache. Sizes are in MiB.
struct Cache {
    static constexpr std::string_view kKey = "cache";
    static constexpr std::uint32_t kConfigured = 0x1;
    static constexpr std::uint32_t kTemporarilyDisabled = 0x2;

    bool present = true;
    std::uint32_t flags = kConfigured;
    std::uint16_t disableCode = 0;

    std::uint16_t size = 1024;
    std::uint16_t sizeWithoutBattery = 0;
    std::uint16_t readSize = 103;
    std::uint16_t writeSize = 921;
    std::uint16_t transformationSize = 64;

    std::uint16_t batteries = 1;
    std::uint16_t unchargedBatteries = 0; ///< One bit each.
    std::uint16_t failedBatteries = 0;    ///< One bit each.

    std::uint8_t configurationFlags = 0;
    bool disabledForAll = false;
    bool recoverable = false;    ///< Whether the firmware takes a module that it gave up on back into use.
    bool failsafeSpeed = false;  ///< The module is degraded and runs at a speed that is safe.
    bool holdsDirtyData = false; ///< Writes kept from before a loss of power, which wait for the next start.

    /// Logical drive numbers, free ones too, ascending. The machine file counts them from 1.
    std::vector<unsigned> disabledFor;

    void describe(Keys& keys);
};

} // namespace Sim
