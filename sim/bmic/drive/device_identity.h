#pragma once

#include "sim/model/controller.h"

namespace Sim {

/// The state of a device that holds what its controller knows about it beyond the model.
struct DeviceCondition {
    bool stamped = true; ///< A drive of the maker's own, for which the controller keeps statistics.
    bool predictiveFailure = false;
    std::uint8_t failureReason = 0;
    std::uint8_t temperature = 30;
    std::uint8_t physicalBlockExponent = 0; ///< 3 for a drive with eight blocks in each physical one.
    bool holdsMetadata = false;             ///< Of a foreign array, which masks the drive from the host.
    std::string secondPort;                 ///< Of a dual-domain drive.
    std::uint16_t powerOnHours = 0;
    std::uint16_t enduranceUsed = 0; ///< In hundredths of a percent.
    bool wornOut = false;
    bool rapidParityCapable = true; ///< Whether its parity can be initialised rapidly in an array.
    std::uint32_t powerCycles = 0;
    std::uint16_t ratedWorkload = 0; ///< Terabytes a year; 0 where the drive does not say.
    std::uint64_t blocksRead = 0;    ///< Over the drive's life.
    std::uint64_t blocksWritten = 0;
    bool deviceStatistics = false; ///< Whether a SATA drive keeps the Device Statistics log.

    void describe(Keys& keys);
};

/// A disk whose blocks the controller cannot use is listed among the other devices.
bool countsAsDisk(const Controller& controller, const Device& device);

bool isExternal(const Device& device);

} // namespace Sim
