#pragma once

#include "sim/model/block_store.h"
#include "sim/model/extensible.h"
#include "sim/model/host_disk.h"

#include <array>
#include <optional>

namespace Sim {

enum class DeviceKind { Disk, Tape, Sep, Expander, ExternalController };
enum class DriveInterface { Sas, Sata, SasSsd, SataSsd, Nvme };

using SasAddress = std::array<std::uint8_t, 8>;

/// Anything with a device number behind a controller or a host bus adapter.
struct Device : Extensible<Device> {
    DeviceKind kind = DeviceKind::Disk;
    unsigned number = 0; ///< `fixedNumber`, or else one more than the device listed before.
    std::optional<unsigned> fixedNumber;

    std::string port = "1I";
    unsigned box = 1;
    unsigned bay = 0;

    DriveInterface interface = DriveInterface::Sas;
    // Counts of the drive's own blocks.
    std::uint64_t blocks = 0; ///< The reserved ones included.
    unsigned blockSize = 512;
    unsigned reservedBlocks = 2048; ///< At the end of the drive.
    bool failed = false;
    bool scsiTranslation = false; ///< An NVMe drive that also answers SCSI commands, as some drivers translate them.

    // `completeMachine` makes up those that are empty.
    std::string vendor = "VX";
    std::string model;
    std::string serial;
    std::string firmware = "1.00";
    SasAddress sasAddress{};

    BlockStore contents;
    HostDisk host; ///< Used only behind a host bus adapter.

    bool isDisk() const { return kind == DeviceKind::Disk; }
    bool isSata() const { return interface == DriveInterface::Sata || interface == DriveInterface::SataSsd; }
    bool isSolidState() const { return interface != DriveInterface::Sas && interface != DriveInterface::Sata; }
    std::uint64_t usableBlocks() const { return blocks > reservedBlocks ? blocks - reservedBlocks : 0; }
    /// The controller states every count of this drive in 512-byte sectors, whatever its block size.
    std::uint64_t sectorsPerBlock() const { return blockSize / BlockStore::kSectorSize; }

    /// Revolutions per minute; 1 stands for a solid-state drive.
    unsigned rotationRate() const;

    void describe(Keys& keys);
};

} // namespace Sim
