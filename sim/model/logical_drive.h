#pragma once

#include "sim/model/block_store.h"
#include "sim/model/extensible.h"
#include "sim/model/host_disk.h"

#include <array>

namespace Sim {

/// RAID 1 and 10 differ only in their number of drives, and so do the triple mirrors (ADM).
enum class RaidLevel { Raid0, Raid1, Raid1Adm, Raid4, Raid5, Raid50, Raid6, Raid60 };

using VolumeIdentifier = std::array<std::uint8_t, 16>;

struct LogicalDrive : Extensible<LogicalDrive> {
    static constexpr unsigned kHeads = 255;
    static constexpr std::uint8_t kStatusOk = 0;
    static constexpr std::uint8_t kStatusFailed = 1;

    unsigned number = 0; ///< From 0, as on the wire. The machine file counts from 1, as scripts do.

    RaidLevel raid = RaidLevel::Raid0;
    unsigned parityGroups = 0;        ///< RAID 50 and 60 only.
    std::vector<unsigned> dataDrives; ///< Device numbers, ascending.
    std::vector<unsigned> spareDrives;

    /// A machine file that leaves the block size out gives the volume that of its data drives, once the controller
    /// knows them; until then the block size is this.
    static constexpr unsigned kBlockSizeOfItsDrives = 0;

    // Counts of the volume's own blocks, which are those of its drives. The controller states them in 512-byte
    // sectors instead, and so it does the strip and the geometry.
    unsigned blockSize = 512;
    std::uint64_t blocks = 0;
    unsigned stripBlocks = 512; ///< In sectors.
    unsigned sectorsPerTrack = 32;
    std::uint64_t offset = 0; ///< Where the extent begins on each drive.
    std::uint64_t blocksPerDrive = 0;

    std::uint8_t status = kStatusOk; ///< The unit status code, apart from what follows from failed drives.
    std::string label;
    VolumeIdentifier identifier{};
    bool hidden = false; ///< From the host.

    std::uint32_t sizeMiB = 0; ///< A size that the machine file gave in place of `blocks`, until they are known.

    std::string data; ///< Stands for the user's data: kept exactly as long as real data would survive.
    BlockStore contents;
    HostDisk host;

    std::uint64_t sectorsPerBlock() const { return blockSize / BlockStore::kSectorSize; }

    /// How many drives' worth of room holds data rather than copies or parity; 0 for a layout that makes no sense.
    unsigned dataDriveCount() const;

    /// 0 for a strip that holds no whole block.
    std::uint64_t stripInBlocks() const;

    /// The room that `blocks` take on each drive with this level, strip size and number of drives.
    std::uint64_t neededBlocksPerDrive() const;

    /// Cuts a size in blocks as hosts do, which can state a small one only as a number of cylinders of sectors.
    std::uint64_t inWholeCylinders(std::uint64_t size) const;

    bool usesDataDrive(unsigned deviceNumber) const;
    bool usesSpareDrive(unsigned deviceNumber) const;

    /// For whatever real data would not survive.
    void loseData();

    void describe(Keys& keys);
};

/// A volume of an external controller, seen through one of ours.
struct RemoteVolume {
    unsigned number = 0;
    VolumeIdentifier identifier{};

    void describe(Keys& keys);
};

} // namespace Sim
