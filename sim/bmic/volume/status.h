#pragma once

#include "sim/model/controller.h"

namespace Sim {

inline constexpr std::uint8_t kStatusNotConfigured = 2;
inline constexpr std::uint8_t kStatusInterimRecovery = 3;
inline constexpr std::uint8_t kStatusExpanding = 10;
inline constexpr std::uint8_t kStatusQueuedForExpansion = 12;

/// The state of a logical drive that is being rebuilt or transformed. Neither gets further by itself.
struct Progress {
    static constexpr std::string_view kKey = "progress";

    std::uint64_t blocksLeft = 0;
    std::vector<unsigned> replacementDrives;   ///< The first is the one being rebuilt.
    std::map<unsigned, unsigned> activeSpares; ///< The drive that each stands in for.
    std::vector<unsigned> originalDrives;      ///< The data drives before a running transformation.

    void describe(Keys& keys);
};

/// The stated status, or what follows from the failed and missing drives.
std::uint8_t unitStatus(const Controller& controller, const LogicalDrive& drive);

bool isTransforming(const LogicalDrive& drive);

/// The mirror set or parity group, from 0, of the data drive at `position`.
unsigned redundancyGroup(const LogicalDrive& drive, std::size_t position);

} // namespace Sim
