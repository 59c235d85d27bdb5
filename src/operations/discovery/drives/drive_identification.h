#pragma once

// How a drive outside a RAID controller is asked who it is, in each of the three command sets.

#include "schema/visitors.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

struct DriveIdentity {
    struct Capacity {
        std::uint64_t blocks = 0;
        std::uint64_t blockSize = 0;
    };

    std::string identifier; ///< The world-wide name, or the best that the drive has in its place; may be empty.
    std::string interface;  ///< An ATTR_VALUE_INTERFACE_ term.
    std::string model;
    std::string serialNumber;
    std::string firmwareRevision;
    std::optional<Capacity> capacity;
};

// Each yields nothing for a drive that does not answer.
std::optional<DriveIdentity> identifyScsiDrive(Schema::NonKorvanePhysicalDrive& drive);
std::optional<DriveIdentity> identifyAtaDrive(Schema::NonKorvanePhysicalDrive& drive);
std::optional<DriveIdentity> identifyNvmeDrive(Schema::NonKorvanePhysicalDrive& drive);

} // namespace Operations
