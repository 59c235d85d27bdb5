#pragma once

#include "sim/firmware/scsi.h"

namespace Sim {

/// The blocks of a disk or of a volume.
struct Medium {
    explicit Medium(LogicalDrive& volume);
    explicit Medium(Device& disk);

    /// `unit` is a volume or a disk.
    static Medium of(const Unit& unit) { return unit.volume ? Medium(*unit.volume) : Medium(*unit.device); }

    std::uint64_t sectors() const { return blocks * (blockSize / BlockStore::kSectorSize); }
    std::uint64_t cylinders() const { return blocks / (LogicalDrive::kHeads * sectorsPerTrack); }

    /// Reads or writes, as the direction of `request` says. Its transfer must be exactly `count` blocks long.
    Outcome transfer(Request& request, std::uint64_t firstBlock, std::uint64_t count) const;

    BlockStore& contents;
    std::uint64_t blocks;
    unsigned blockSize;
    unsigned sectorsPerTrack;
    bool isReady;
};

} // namespace Sim
