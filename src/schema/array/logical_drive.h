#pragma once

#include "commands/transport/bmic_device.h"
#include "commands/transport/logical_io_device.h"
#include "commands/transport/scsi_device.h"
#include "common/copy_ptr.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>
#include <vector>

struct DRIVE_PARAM_TABLE;
struct LOGICAL_DRIVE_CONFIG;
struct LOGICAL_DRIVE_STATUS;

namespace Schema {

/// The codes of `wFaultToleranceMode` in a logical drive's configuration.
enum class FaultTolerance : std::uint8_t {
    None = 0,
    DedicatedParity = 1,
    Mirror = 2,
    Parity = 3,
    MirroredParity = 4,
    DualParity = 5,
    TripleMirror = 6,
};

/// `bDataDistributionMode` of a logical drive that is not striped over several parity groups.
inline constexpr std::uint8_t kSingleGroupDistribution = 2;

/// The room that a new logical drive may fill. Sizes are in blocks.
struct LogicalDriveSpace {
    std::uint64_t freeBlocks = 0; ///< Of all the array's drives together.
    std::uint16_t driveCount = 0;
    std::uint16_t dataDriveCount = 0;
    std::uint16_t stripeSize = 0;
    std::uint8_t sectorsPerTrack = 0;
    bool largeLogicalDrivesSupported = false;
    bool isCache = false; ///< For a logical drive that will be an SSD cache.
};

/// Where a logical drive lies on each of its physical drives, in blocks.
struct DriveExtent {
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
};

/// A volume of a RAID controller; a child of its array. All that is known about it lives in its attributes.
class LogicalDrive : public Core::DeviceClass<LogicalDrive>,
                     public BMICForwardDevice,
                     public ConcreteSCSIDevice,
                     public ConcreteLogicalIODevice {
public:
    static constexpr const char* kType = Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

    using Configuration = Common::copy_ptr<LOGICAL_DRIVE_CONFIG>;

    static constexpr std::uint8_t MAX_HEADS = 255;
    static constexpr std::uint16_t MAX_CYLINDERS = 65535;

    // The most blocks that cylinder, head and sector addressing reaches with 32 and with 63 sectors to a track.
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_32 = 32ULL * MAX_HEADS * MAX_CYLINDERS;
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_63 = 63ULL * MAX_HEADS * MAX_CYLINDERS;

    /// The most blocks on a controller without support for large logical drives.
    static constexpr std::uint64_t MAX_LOGICAL_DRIVE_BOUNDARY = 0xFFFFFFFF;

    LogicalDrive(std::uint16_t driveNumber, const std::string& descriptor);
    LogicalDrive(const LogicalDrive&) = default;

    bool IsSame(const Core::Device* other) const override;

    /// The type that the reading before the latest discovery gave the drive: a discovery replaces the attributes with
    /// those it finds, and the type is read last.
    const std::string& GetEarlierType() const { return m_earlierType; }

    std::uint16_t GetDriveNumber() const;

    /// 512 until the drive has been read.
    std::uint16_t GetBlockSize() const;

    /// Whether the status lets the host read and write blocks.
    bool IsDataAccessible() const;

    /// What the host does with the volume on this drive, as far as its mount tables tell. A drive without a volume on
    /// the host is free. Where the tables could not be read it is neither free nor in use: a guard refuses.
    enum class VolumeUse { Free, Unknown, InUse };
    VolumeUse GetVolumeUse() const;

    /// Appends to the list in the state attribute.
    void AddState(const std::string& state);

    /// Whether this drive and `other`, both of `controller`, are the two halves of a split mirror.
    bool IsSplitMirrorPartner(const Core::Device& controller, const LogicalDrive& other) const;

    // Codes as attribute values (logical_drive_values.cpp)

    static std::string ToStatusValue(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status);

    /// Empty for a combination that is no RAID level.
    static std::string ToRAIDLevelValue(std::uint8_t faultTolerance, std::uint8_t distributionMode,
                                        std::uint16_t drivesForFaultTolerance);
    static std::string ToDataDistributionModeValue(std::uint8_t code);
    static std::string ToExpandFailureReasonValue(std::uint8_t code);
    static std::string ToTransformationCapabilityStatusValue(std::uint8_t code);

    // Drive counts and sizes (logical_drive_geometry.cpp)

    /// Whether the RAID level can be built from that many drives and parity groups. `dataDriveCount` is written even
    /// when it cannot, except for RAID 50, RAID 60 and unknown levels.
    static bool GetDataDriveCount(std::string_view raidLevel, std::uint16_t driveCount, std::uint8_t parityGroupCount,
                                  std::uint16_t& dataDriveCount);

    /// The size of the largest logical drive that fits; 0 without drives or a stripe size.
    static std::uint64_t ComputeLogicalDriveSectors(const LogicalDriveSpace& space);

    /// The inverse: the room that a logical drive takes on each drive; 0 without data drives or a stripe size.
    static std::uint64_t ComputeBlocksPerDrive(std::uint64_t blocks, std::uint16_t stripeSize,
                                               std::uint16_t dataDriveCount);

    /// A size that cylinder, head and sector addressing can cover is cut to whole cylinders.
    static std::uint64_t InWholeCylinders(std::uint64_t blocks, std::uint8_t sectorsPerTrack);

    /// Writes the geometry and the checksum; the other members stay.
    static void FillDriveParameterTable(DRIVE_PARAM_TABLE& table, std::uint8_t heads, std::uint8_t sectorsPerTrack,
                                        std::uint16_t cylinders);

    /// The largest stripe of any parity level, in blocks, on the controller at or above `device`.
    static std::uint16_t GetMaxParityStripeSize(const Core::Device& device);

    // Fields of a configuration (logical_drive_configuration.cpp). `device` is the controller or lies below it.

    static DriveExtent GetDataOffsetAndBlocksPerDrive(const Core::Device& device, const Configuration& configuration);

    /// False, and nothing is written, when the offset needs 64-bit fields that the controller lacks.
    [[nodiscard]] static bool SetDataOffset(const Core::Device& device, Configuration& configuration,
                                            std::uint64_t dataOffset);

    /// Stamps the oldest format version that knows every feature in use. Call it last before sending a configuration.
    static void SetRequiredConfigVersion(const Core::Device& controller, const BMICDevice& transport,
                                         Configuration& configuration);

    /// Whether a later format version than any that this library writes made the configuration. It may hold what we
    /// would not understand, and might destroy.
    static bool IsOfLaterConfigVersion(const LOGICAL_DRIVE_CONFIG& configuration);

    /// Whether the data offset or the blocks on each drive exceed 32 bits.
    static bool NeedsExtendedDriveFields(const BMICDevice& transport, const Configuration& configuration);

    /// The local time, to the minute, as a split-mirror backup records it.
    static std::uint32_t BackupTimestamp();

    /// The local time without its year, as a configuration records it, below the low six bits of `tag`.
    static std::uint32_t PackedTime(std::uint16_t tag);

    // Marks on the host's view of the drive (logical_drive_marks.cpp). Blocks are those of the drive's own size. None
    // of them fails: a block that cannot be read is left as it is, and a write that reports a failure is passed over,
    // for a mark that did not take must not keep a drive from being deleted. The disabling routines say whether every
    // mark took, so that a deletion can tell where the old contents may still show.

    /// Gives a new drive, whose master boot record has no disk signature, that of its configuration (`dwSignature`).
    /// The drive is usable without one. False where the block could not be read or written; true where it carries a
    /// signature now, its own or this one.
    [[nodiscard]] static bool WriteDiskSignature(BMICDevice& transport, std::uint16_t driveNumber,
                                                 std::uint32_t signature);

    /// The numbers of the blocks in which a routine found a signature to overwrite. A block whose write reported a
    /// failure is among them: the write may have happened all the same.
    using MarkedBlocks = std::vector<std::uint64_t>;

    /// What a routine that disables signatures did.
    struct DisabledBlocks {
        MarkedBlocks blocks;
        /// Every block that it was to look at was read, and every write of a mark was reported done: the host sees
        /// none of the signatures that it disables.
        bool isWhole = true;
    };

    /// False when block 0 cannot be read.
    bool HasBootSignature();

    /// Block 0, where it had a boot signature to disable.
    DisabledBlocks DisableBootSignature();
    /// Whether the boot signature is back: its block carries it still, since the mark never reached the drive, or
    /// carried the disabled one and the write that puts it back was reported done.
    bool RestoreBootSignature();
    /// The primary header, and the alternate one to which it points, if that lies on the drive.
    DisabledBlocks DisableGPTHeaders();
    /// Whether every header is back, as RestoreBootSignature.
    bool RestoreGPTHeaders(const MarkedBlocks& headers);

    // Deletion (logical_drive_deletion.cpp)

    /// Dissolves the SSD caching relation of which this drive is either end, if there is one. Unless it is forced,
    /// the controller refuses when cached data would be lost.
    Core::OperationReturn DestroySSDCacheRelation(bool forced);

    /// Deletes the drive on the controller, and does nothing else.
    Core::OperationReturn DeleteLogicalDriveConfiguration();
    static Core::OperationReturn DeleteLogicalDriveConfiguration(BMICDevice& transport, std::uint16_t driveNumber);

    /// Deletes every logical drive at or below `device`, with its SSD cache, its place in the boot settings and the
    /// signatures by which the host would recognise its contents. Stops at the first failure; the drive that could not
    /// be deleted keeps its signatures. The tree shows the outcome after the next reenumeration.
    ///
    /// `forced` gives up cached data that cannot be flushed. `skipCaching` is for drives whose caches are gone already.
    static Core::OperationReturn DeleteLogicalDrives(Core::Device& device, bool forced, bool skipCaching = false);

protected:
    std::string BuildUniqueId() const override;

protected:
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    LogicalDrive& operator=(const LogicalDrive&) = default;

    std::string m_earlierType;
};

} // namespace Schema
