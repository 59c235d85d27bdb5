#include "operations/config/spares/manage_spares.h"

#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/config/array/drive_rules.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/config/spares/spare_candidates.h"
#include "operations/registry/filters.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"
#include "schema/drive/physical_drive.h"

#include <vector>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::SpareRebuildMode;

namespace {

struct SpareSet {
    PhysicalDriveMap drives;
    SpareRebuildMode mode;
};

/// What the use of spares for an array turns on.
struct SpareUse {
    std::size_t dataDrives = 0;
    bool hasOnlyRaid0 = false;
    /// Only a reading of every logical drive of the array tells that none of them is fault tolerant.
    bool isRaidKnown = true;
};

/// Without redundancy, a spare helps only by taking over before a drive fails. `isConfigured` tells whether the
/// controller has a logical drive and a physical drive that is OK.
template <typename IsConfigured>
Core::FilterReturn checkHasUseForSpares(const SpareUse& use, bool isPredictive, IsConfigured isConfigured)
{
    return Core::available()
        .require(use.dataDrives > 1 || (isPredictive && isConfigured()),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ONE_PHYSICAL_DRIVE)
        .refuseIf(use.hasOnlyRaid0 && !isPredictive && !use.isRaidKnown, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
        .refuseIf(use.hasOnlyRaid0 && !isPredictive, ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE);
}

Core::FilterReturn checkHasUseForSpares(Schema::Array& array, const Core::Device& controller)
{
    const SpareUse use{.dataDrives = array.GetDataDriveMap().count(),
                       .hasOnlyRaid0 = array.GetLogicalDriveMap().any() &&
                                       !array.IsAttributeTrue(ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE),
                       .isRaidKnown = isTransformingKnown(array)};
    return checkHasUseForSpares(use, rebuildsPredictively(controller),
                                [&] { return static_cast<bool>(FilterConfiguredController().Apply(array)); });
}

} // namespace

Core::FilterReturn judgeUseForSpares(Schema::Array& array, const Core::Device& controller)
{
    return checkHasUseForSpares(array, controller);
}

namespace {

Core::FilterReturn checkIsHealthy(Schema::Array& array)
{
    PhysicalDriveMap failedDataDrives = array.GetDataDriveMap();
    failedDataDrives &= array.GetFailedDriveMap();
    const std::string status = array.GetValueFor(ATTR_NAME_STATUS);
    return Core::available()
        .refuseIf(failedDataDrives.any(), ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE)
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_ERASING_DRIVE, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(FilterArrayLDStatus(), array);
}

Core::OperationReturn readDrives(const Core::DeviceOperation& operation, const Schema::Array& array,
                                 const Core::Device& controller, DriveMap& spares)
{
    for (const std::string& id : operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE)) {
        const auto drive = std::dynamic_pointer_cast<Schema::PhysicalDrive>(Core::findByUniqueId(controller, id));
        if (!drive)
            return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
        if (auto fit = checkCanBeSpare(*drive, array, controller); !fit)
            return fit;
        spares.set(drive->GetDeviceNumber());
    }
    return Core::success();
}

SpareRebuildMode readMode(const Core::DeviceOperation& operation, SpareRebuildMode mode)
{
    for (const std::string& value :
         operation.getArgumentValues(ATTR_NAME_SPARE_REBUILD_MODE, Core::DeviceOperation::ABSOLUTE)) {
        if (value == ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED)
            mode = SpareRebuildMode::Dedicated;
        else if (value == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)
            mode = SpareRebuildMode::Roaming;
    }
    return mode;
}

Core::OperationReturn writeSpares(Schema::ArrayController& controller, std::uint16_t driveNumber,
                                  const SpareSet& spares)
{
    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(driveNumber);
    if (!executeAndReport(sense, controller, result))
        return result;

    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(driveNumber, sense.buffer());
    if (!storeSpares(set.buffer(), spares.drives, controller))
        return Core::failure();
    if (controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED))
        LogicalDriveFlag::assign(set.payload().bMoreUnitFlags, LogicalDriveFlag::kRoamingSpares,
                                 spares.mode == SpareRebuildMode::Roaming);
    Schema::LogicalDrive::SetRequiredConfigVersion(controller, controller, set.buffer());
    executeAndReport(set, controller, result);
    return result;
}

/// The controller keeps spares with each logical drive, and takes them one logical drive at a time: a failure names
/// those that took them. An array that has none yet keeps them in the tree for its first.
Core::OperationReturn assignSpares(Schema::ArrayController& controller, Schema::Array& array, const SpareSet& spares)
{
    if (!array.GetLogicalDriveMap().any()) {
        array.SetSpareDriveMap(spares.drives);
        array.SetSpareRebuildMode(spares.mode);
        return Core::success();
    }

    std::vector<std::uint16_t> numbers;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(array)) {
        if (assignsSpares(controller, drive->GetValueFor(ATTR_NAME_RAID)))
            numbers.push_back(drive->GetDriveNumber());
    }
    Core::OperationReturn result;
    Core::sendToEachLogicalDrive(numbers, result, [&](std::uint16_t number, Core::OperationReturn& out) {
        out = writeSpares(controller, number, spares);
        return true;
    });
    return result;
}

/// In mixed mode the host sees the unassigned drives, and those have just changed.
void rescanExposedDrives(Schema::ArrayController& controller)
{
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED) &&
        Schema::busRescanSwitches().beforeDiscovery)
        Schema::rescanBusAfterWrite(controller);
}

} // namespace

Core::FilterReturn WriteManageSpareDrive::availability(Schema::Array& array) const
{
    Core::FilterReturn result = FilterIsDataLogicalDevice().Apply(array);
    result.require(array.HasAttribute(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
        .require(FilterControllerStatus(), array)
        .refuseIf(array.IsAttributeTrue(ATTR_NAME_IS_ARRAY_TRANSFORMING),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    if (!result)
        return result;

    return checkHasUseForSpares(array, *findController(array))
        .require(checkIsHealthy(array))
        .require(hasSpareCandidates(array), ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE)
        .refuseIf(array.GetActiveSpareDriveMap().any(), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE)
        .require(FilterEncryptionCheckControllerLockout(), array);
}

Core::FilterReturn judgeSparesOfPlannedArray(const PlannedArray& array, Schema::ArrayController& controller)
{
    if (Core::FilterReturn type = FilterIsDataLogicalDevice::judgeArrayType(
            array.isCaching ? ATTR_VALUE_ARRAY_TYPE_CACHE : ATTR_VALUE_ARRAY_TYPE_DATA);
        !type)
        return type;

    // Made, the array is healthy, not transforming and without an active spare, and it has its logical drives.
    const SpareUse use{.dataDrives = array.dataDrives.size(),
                       .hasOnlyRaid0 = array.hasRaid0Drive && !array.hasFaultTolerantDrive};
    return FilterControllerStatus()
        .Apply(controller)
        .require(checkHasUseForSpares(use, rebuildsPredictively(array, controller),
                                      [&] { return hasHealthyDrive(controller); }))
        .require(hasSpareCandidates(array, controller), ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteManageSpareDrive::describeArguments(Schema::Array& array, Core::Capability& root)
{
    describeSpareCandidates(array, root);
}

Core::OperationReturn WriteManageSpareDrive::visit(Schema::Array& array)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    if (!controller)
        return Core::failure();

    SpareSet spares{PhysicalDriveMap(*controller), SpareRebuildMode::Dedicated};
    if (auto given = readDrives(*this, array, *controller, spares.drives); !given)
        return given;
    if (spares.drives.any())
        spares.mode = readMode(*this, array.GetSpareRebuildMode());
    if (auto assigned = assignSpares(*controller, array, spares); !assigned)
        return assigned;

    for (const auto& drive : drivesIn(spares.drives, *controller))
        drive->SetAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE);
    rescanExposedDrives(*controller);
    return Core::success();
}

} // namespace Operations
