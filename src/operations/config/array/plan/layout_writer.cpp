#include "operations/config/array/plan/layout_writer.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/logical_drive/raid_layout.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>
#include <bit>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

constexpr std::uint8_t kUnitFailed = 1;       // bUnitStatus
constexpr std::uint8_t kUnitEncrypted = 0x01; // bEncryptionFlags

void writeRaidLevel(LOGICAL_DRIVE_CONFIG& config, const LogicalDriveLayout& planned, const LogicalDriveLayout& current)
{
    config.bDataDistributionMode = Schema::kSingleGroupDistribution;
    config.bNumberOfParityGroups = 0;
    applyRaidLevel(config, {planned.raidLevel, planned.driveCount(), planned.parityGroupCount});
    config.wDrivesConsumedForFaultTolerance = planned.faultToleranceDrives;
    config.wDistribution = planned.stripeSize;

    // Without an order of drives, the controller forms the groups anew.
    const bool isRegrouped =
        planned.raidLevel != current.raidLevel || planned.parityGroupCount != current.parityGroupCount;
    if (planned.hasParityGroups() && isRegrouped)
        config.wOffsetToExtendedPhysicalDriveOrderList = 0;

    if (!planned.parityDistribution.empty())
        config.bParityDistributionMode = parityDistributionCode(planned.parityDistribution);
    if (!planned.parityShift.empty())
        config.bParityShiftFactor = parityShiftCode(planned.parityShift);
}

/// The base-2 logarithm of the alignment in blocks.
std::uint8_t alignmentCode(const LogicalDriveLayout& planned, std::uint16_t blockSize)
{
    const std::uint64_t blocks = planned.alignment / blockSize;
    return planned.dataOffset == 0 || blocks == 0 ? 0 : static_cast<std::uint8_t>(std::bit_width(blocks) - 1);
}

/// In cylinders, unless they cannot be counted or would cut off blocks that the drive is to keep.
void writeSize(LOGICAL_DRIVE_CONFIG& config, std::uint64_t blocks, std::uint64_t currentBlocks,
               std::uint8_t sectorsPerTrack)
{
    const std::uint64_t cylinderBlocks = std::uint64_t{LogicalDrive::MAX_HEADS} * sectorsPerTrack;
    const std::uint64_t cylinders = cylinderBlocks != 0 ? blocks / cylinderBlocks : 0;
    DRIVE_PARAM_TABLE& table = config.logicalDriveParamTable;

    if (cylinders > LogicalDrive::MAX_CYLINDERS || cylinders * cylinderBlocks < std::min(blocks, currentBlocks)) {
        config.qwBigBlocksInLogicalDrive = blocks;
        table.wMaxCylinders = LogicalDrive::MAX_CYLINDERS;
        table.wLandingZone = LogicalDrive::MAX_CYLINDERS;
    } else {
        config.qwBigBlocksInLogicalDrive = 0;
        LogicalDrive::FillDriveParameterTable(table, LogicalDrive::MAX_HEADS, sectorsPerTrack,
                                              static_cast<std::uint16_t>(cylinders));
    }
}

} // namespace

bool LayoutWriter::isAnyDriveExposedToOS(const DriveMap& drives) const
{
    return m_controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED) &&
           std::ranges::any_of(drivesIn(drives, m_controller),
                               [](const auto& drive) { return drive->IsAttributeTrue(ATTR_NAME_DRIVE_EXPOSED_TO_OS); });
}

bool LayoutWriter::assignDrives(const LogicalDriveLayout& planned, Configuration& configuration)
{
    PhysicalDriveMap spares(m_controller);
    if (assignsSpares(m_controller, planned.raidLevel))
        spares |= m_spares;
    m_tookDriveFromHost =
        m_tookDriveFromHost || isAnyDriveExposedToOS(planned.driveMap) || isAnyDriveExposedToOS(spares);

    configuration->wAssignedDrives = planned.driveCount();
    return DataDriveMap(planned.driveMap, m_controller).writeTo(configuration) &&
           SpareDriveMap(spares, m_controller).writeTo(configuration);
}

bool LayoutWriter::buildLogicalDriveConfig(const VirtualLogicalDrive& drive, Configuration& configuration)
{
    const LogicalDriveLayout& planned = drive.planned();
    if (!assignDrives(planned, configuration) ||
        !LogicalDrive::SetDataOffset(m_controller, configuration, planned.dataOffset))
        return false;

    LOGICAL_DRIVE_CONFIG& config = *configuration;
    config.wPhysicalDrives = drive.m_physicalDriveCount;
    if (drive.m_drivesReassigned)
        config.bDriveTypeMixFlag = 0;
    if (planned.alignment != drive.current().alignment)
        config.bLogicalDriveAlignment = alignmentCode(planned, m_blockSize);
    writeRaidLevel(config, planned, drive.current());
    writeSize(config, planned.useableBlocks, drive.current().useableBlocks, drive.m_sectorsPerTrack);
    LogicalDriveFlag::assign(config.bMoreUnitFlags, LogicalDriveFlag::kAcceleratedIOPath, planned.accelerator);
    LogicalDrive::SetRequiredConfigVersion(m_controller, m_controller, configuration);
    return true;
}

template <typename Trait>
Core::OperationReturn LayoutWriter::send(const VirtualLogicalDrive& drive, Configuration configuration)
{
    const bool bypassedCache = configuration->bMoreUnitFlags & LogicalDriveFlag::kAcceleratedIOPath;
    if (!buildLogicalDriveConfig(drive, configuration))
        return Core::failure();

    // If the cache stays on, the controller's answer to the configuration is the one that counts.
    if (drive.planned().accelerator && !bypassedCache)
        (void)applyArrayAcceleratorMap(m_controller, /*enable=*/false, {drive.number()});

    Core::OperationReturn result;
    SetLogicalDriveCommand<Trait> command(drive.number(), configuration);
    executeAndReport(command, m_controller, result);
    return result;
}

Core::OperationReturn LayoutWriter::transform(const VirtualLogicalDrive& drive)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive.number());
    if (!executeAndReport(configuration, m_controller, result))
        return result;
    return send<ChangeLogicalDriveConfigurationTrait>(drive, configuration.buffer());
}

Core::OperationReturn LayoutWriter::heal(const VirtualLogicalDrive& drive)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive.number());
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive.number());
    if (!executeAndReport(configuration, m_controller, result) || !executeAndReport(status, m_controller, result))
        return result;
    if (status.payload().bUnitStatus != kUnitFailed)
        return send<ChangeLogicalDriveConfigurationTrait>(drive, configuration.buffer());

    result = send<SetLogicalDriveConfigurationTrait>(drive, configuration.buffer());

    // An encrypting controller encrypts whatever is set up on it.
    Encryption encryption(m_controller);
    if (result && !(status.payload().bEncryptionFlags & kUnitEncrypted) && encryption.isEncryptionEnabled())
        encryption.disableOnLogicalDrive(drive.number(), result);
    return result;
}

} // namespace Operations
