#pragma once

// RAID levels: what they write into a configuration, and which of them a controller offers.

#include "core/fwd.h"

#include <cstdint>
#include <string>
#include <string_view>

struct LOGICAL_DRIVE_CONFIG;

namespace Operations {

/// A RAID level laid over a number of drives.
struct RaidLayout {
    std::string level; ///< An ATTR_VALUE_RAID_ term.
    std::uint16_t driveCount = 0;
    std::uint8_t parityGroups = 0; ///< Counts only where hasParityGroups().

    // False for a text that names no level.
    bool hasParity() const;
    /// Whether its parity may be initialised rapidly, where the array allows it: RAID 4 keeps the usual way.
    bool takesRapidParityInitialization() const;
    bool hasParityGroups() const;
    bool isStripeOrTwoWayMirror() const;

    /// How many drives' worth of room holds data; 0 when the level cannot be built from these drives.
    std::uint16_t dataDriveCount() const;
    bool isValid() const { return dataDriveCount() != 0; }

    /// Whether a full stripe of this layout is within the controller's safe limit, which `memory` lowers; true when
    /// the controller states none. Which levels the limit binds is the caller's rule.
    bool isStripeSafe(const Core::Device& controller, std::uint16_t stripeSize,
                      std::uint64_t memory = UINT64_MAX) const;
};

// The codes of bParityDistributionMode and bParityShiftFactor. A text that names none gives the default.
std::uint8_t parityDistributionCode(std::string_view distribution = {});
std::uint8_t parityShiftCode(std::string_view shift = {});

/// Writes the fault tolerance of a valid layout into the configuration of a new logical drive. The controller works
/// out the members that are left alone.
void applyRaidLevel(LOGICAL_DRIVE_CONFIG& config, const RaidLayout& layout);

/// The controller's class ATTR_NAME_RAID: its levels, each over a class of its stripe sizes. Null if it has none.
/// Shared by all who ask until the trees change: it is read, never changed.
std::shared_ptr<const Core::Capability> supportedRaidLevels(Core::Device& controller);

} // namespace Operations
