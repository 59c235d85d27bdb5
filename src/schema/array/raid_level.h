#pragma once

// What each RAID level is: how many copies of the data it keeps, how many drives of parity, and over how many drives it
// can be laid. Every rule that depends on the shape of a level asks this table.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Schema {

/// The codes of `wFaultToleranceMode`, in logical_drive.h.
enum class FaultTolerance : std::uint8_t;

struct RaidLevel {
    static constexpr std::uint16_t kNoLimit = 0xFFFF;
    static constexpr std::uint8_t kFewestParityGroups = 2; ///< Of a level that has them.

    std::string_view name; ///< An ATTR_VALUE_RAID_ term.
    /// What a configuration of the level says; none for a level that controllers report but the tool never builds.
    std::optional<FaultTolerance> faultTolerance;
    std::uint16_t copies = 1;       ///< Of every block: 2 in a mirror, 3 in a triple mirror.
    std::uint16_t parityDrives = 0; ///< In each copy, or in each parity group.
    std::uint16_t fewestDrives = 1; ///< Likewise.
    std::uint16_t mostDrives = kNoLimit;
    bool hasParityGroups = false;       ///< Striped over two or more groups, each with parity of its own.
    bool statesRedundantDrives = false; ///< Its configuration counts the drives that hold no data.

    bool hasParity() const { return parityDrives != 0; }
    /// RAID 1 and 10. RAID 1E also keeps two copies, but lays them over any number of drives and is never built, so
    /// no rule for mirrors holds for it.
    bool isTwoWayMirror() const { return faultTolerance && copies == 2 && !hasParity(); }
    bool isTripleMirror() const { return copies == 3 && !hasParity(); }

    /// RAID 0, 1, 10 and 1E: the levels whose data moves without parity or a third copy to keep in step.
    bool isStripeOrTwoWayMirror() const { return copies <= 2 && !hasParity(); }

    /// Whether the level can be laid over `drives`: over one parity group, for a level that has them.
    bool fits(std::uint16_t drives) const
    {
        return faultTolerance && drives >= fewestDrives && drives <= mostDrives && drives % copies == 0;
    }

    /// How many of `drives` hold data. Like the firmware's count, it wraps below the fewest drives.
    std::uint16_t dataDrives(std::uint16_t drives) const
    {
        return static_cast<std::uint16_t>(drives / copies - parityDrives);
    }
};

/// Null for a text that names no RAID level.
const RaidLevel* findRaidLevel(std::string_view name);

} // namespace Schema
