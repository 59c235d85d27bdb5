#pragma once

#include "sim/firmware/scsi.h"

#include <set>

/// The block devices of the host: the visible volumes of controllers, and the disks of host bus adapters.
namespace Sim {

struct Disk {
    Unit unit;
    HostDisk& host;

    /// As in "/dev/sda" or "/dev/zciss/c0d0".
    std::string nodePath() const;

    /// What the name of a partition adds to that of the disk.
    std::string suffixOf(const Partition& partition) const;
};

/// Controllers first, and the volumes of each by number.
std::vector<Disk> disksOf(Machine& machine);

/// The first disk of `disksOf` with this name, found without listing them all.
std::optional<Disk> findDisk(Machine& machine, std::string_view name);

/// How many adapters with the same driver come before this one.
unsigned instanceOf(const Machine& machine, const Adapter& adapter);

/// Gives a name to each disk that has none, or one that is taken or does not suit its driver. Yields the adapters of
/// the disks whose names it changed.
std::set<const Adapter*> nameDisks(Machine& machine);

} // namespace Sim
