// The RAID layout of a logical drive, and what it is known by.
#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "commands/scsi/inquiry_commands.h"
#include "common/format.h"
#include "common/hex.h"
#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "schema/array/logical_drive_codes.h"
#include "schema/array/raid_level.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace Operations {
namespace {

constexpr std::uint8_t kDriveTypesMixed = 1;           // bDriveTypeMixFlag
constexpr std::uint8_t kStripeSizeLockUp = 0x01;       // bConfigurationFlags
constexpr std::uint8_t kParityDistributionBits = 0x03; // bParityDistributionMode
constexpr std::size_t kIdentifierBytes = 16;

void publishRaidLayout(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    const std::string level =
        LogicalDrive::ToRAIDLevelValue(static_cast<std::uint8_t>(config.wFaultToleranceMode),
                                       config.bDataDistributionMode, config.wDrivesConsumedForFaultTolerance);
    drive.AddAttribute(ATTR_NAME_RAID, level);
    drive.SetOrRemove(ATTR_NAME_PARITY_GROUP_COUNT, config.bDataDistributionMode == Schema::kParityGroupDistribution,
                      config.bNumberOfParityGroups);
    drive.SetAttribute(ATTR_NAME_STRIPE_SIZE, std::to_string(config.wDistribution.value()));
    drive.SetAttribute(ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE,
                       std::to_string(config.wDrivesConsumedForFaultTolerance.value()));

    // Every level but a plain stripe or a two-way mirror, one that no level names included, has a parity layout.
    const Schema::RaidLevel* shape = Schema::findRaidLevel(level);
    const bool hasParityLayout = !shape || !shape->isStripeOrTwoWayMirror();
    drive.SetOrRemove(
        ATTR_NAME_PARITY_SHIFT, hasParityLayout,
        Core::valueFor(Schema::kParityShifts, config.bParityShiftFactor, ATTR_VALUE_PARITY_SHIFT_UNKNOWN));
    drive.SetOrRemove(
        ATTR_NAME_PARITY_DISTRIBUTION, hasParityLayout,
        Core::valueFor(Schema::kParityDistributions, config.bParityDistributionMode & kParityDistributionBits));
}

void publishSettings(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    drive.SetFlag(ATTR_NAME_IS_VOLUME_HIDDEN, config.bBIOSDisableFlag & LogicalDriveFlag::kHidden);
    drive.SetFlag(ATTR_NAME_DRIVE_MIX, config.bDriveTypeMixFlag == kDriveTypesMixed);
    drive.SetAttribute(ATTR_NAME_BOOT_SUPPORT, config.bBIOSDisableFlag & LogicalDriveFlag::kBootDisabled
                                                   ? ATTR_VALUE_BOOT_SUPPORT_DISABLED
                                                   : ATTR_VALUE_BOOT_SUPPORT_ENABLED);
    drive.SetAttribute(ATTR_NAME_SPARE_REBUILD_MODE, config.bMoreUnitFlags & LogicalDriveFlag::kRoamingSpares
                                                         ? ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING
                                                         : ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    if (config.bConfigurationFlags & kStripeSizeLockUp)
        drive.AddState(ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
}

/// Reads what LogicalDrive::BackupTimestamp packs.
std::string backupTimeText(std::uint32_t stamp)
{
    const auto field = [stamp](unsigned lowestBit, unsigned width) { return stamp >> lowestBit & ((1U << width) - 1); };
    return Common::format("%u-%02u-%02u %02u:%02u", field(20, 12), field(16, 4), field(11, 5), field(6, 5),
                          field(0, 6));
}

void publishSplitMirrorMarks(LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    drive.SetAttribute(ATTR_NAME_SIGNATURE, std::to_string(config.dwSignature.value()));
    drive.SetAttribute(ATTR_NAME_SIGNATURE_OTHER, std::to_string(config.dwOtherVolumeSignature.value()));
    if (config.dwBackupTimestamp != 0)
        drive.SetAttribute(ATTR_NAME_BACKUP_TIMESTAMP, backupTimeText(config.dwBackupTimestamp));
}

/// Unprintable bytes become blanks. Those at the end are cut, unless the label fills its field.
std::string cleanLabel(std::string label)
{
    const auto isUnprintable = [](char c) { return c < ' ' || c > '~'; };
    if (label.ends_with('\0'))
        label.erase(std::find_if_not(label.rbegin(), label.rend(), isUnprintable).base(), label.end());
    std::ranges::replace_if(label, isUnprintable, ' ');
    return label;
}

void readNameAndIdentifier(LogicalDrive& drive)
{
    drive.RemoveAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);

    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(drive.GetDriveNumber());
    if (identify.execute(drive)) {
        const IDENTIFY_LOGICAL_DRIVE& identity = identify.payload();
        drive.AddAttribute(ATTR_NAME_LOGICAL_DRIVE_NAME,
                           cleanLabel(Common::ByteView(Common::bytesOf(identity.sVolumeLabel)).rawText()));
        if (!Common::ByteView(identity.bPage83Identifier).isAll(0)) {
            drive.SetAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHex(identity.bPage83Identifier));
            return;
        }
    }

    VolumeIdentification inquiry;
    if (inquiry.execute(drive))
        drive.SetAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHex(inquiry.identity().data(), kIdentifierBytes));
}

/// The drive's encryption state is that of the previous read: the status comes after the configuration.
bool mixesEncryptionWithAcceleratedPath(const LogicalDrive& drive)
{
    const Core::DeviceList arrays = findParentArrays(drive);
    return !arrays.empty() &&
           arrays.front()->HasAttributeValue(ATTR_NAME_ACCELERATION_MODE,
                                             ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
           drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
           controllerHas(drive, ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED,
                         ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED_FALSE);
}

/// The controller's own reading judges every configuration, but a sense that failed there may succeed here.
void markLaterConfigVersion(const LogicalDrive& drive, const LOGICAL_DRIVE_CONFIG& config)
{
    if (!LogicalDrive::IsOfLaterConfigVersion(config))
        return;
    if (const auto controller = std::dynamic_pointer_cast<Schema::ArrayController>(findController(drive)))
        controller->SetControllerState(ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION);
}

} // namespace

void ReadLogicalDriveInfo::readConfigurationAttributes(LogicalDrive& drive, const Configuration& config)
{
    markLaterConfigVersion(drive, *config);
    publishRaidLayout(drive, *config);
    drive.SetAttribute(ATTR_NAME_DATA_OFFSET,
                       std::to_string(LogicalDrive::GetDataOffsetAndBlocksPerDrive(drive, config).dataOffset));
    publishSettings(drive, *config);
    publishSplitMirrorMarks(drive, *config);
    readNameAndIdentifier(drive);
    drive.SetOrRemove(ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_WARNING, mixesEncryptionWithAcceleratedPath(drive),
                      ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_WARNING_TRUE);
}

} // namespace Operations
