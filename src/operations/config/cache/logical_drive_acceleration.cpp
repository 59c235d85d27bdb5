#include "operations/config/cache/logical_drive_acceleration.h"

#include "commands/bmic/controller_commands.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::OperationReturn;

namespace {

bool isOnBypassPath(const Schema::Array& array)
{
    return array.HasAttributeValue(ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
}

const char* otherMode(const Schema::Array& array)
{
    return isOnBypassPath(array) ? ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT
                                 : ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH;
}

/// The logical drives of an array never have the cache and the bypass path at once: the one goes before the other
/// comes.
class Acceleration {
public:
    Acceleration(Schema::ArrayController& controller, const Schema::Array& array)
        : m_controller(controller), m_wasOnBypassPath(isOnBypassPath(array))
    {
        for (const auto& drive : Core::descendants<Schema::LogicalDrive>(array)) {
            if (hasMapNumber(*drive)) // Read as 0, a missing number would name a drive of another array.
                m_driveNumbers.push_back(drive->GetDriveNumber());
        }
    }

    OperationReturn enterBypassPath()
    {
        if (m_wasOnBypassPath)
            return Core::success();
        const OperationReturn result = switchAccelerator(false);
        return result ? switchBypass(true) : result;
    }

    OperationReturn leaveBypassPath(bool withAccelerator)
    {
        const OperationReturn result = m_wasOnBypassPath ? switchBypass(false) : Core::success();
        return result ? switchAccelerator(withAccelerator) : result;
    }

private:
    /// The bypass path must work on a controller that has no cache to configure.
    OperationReturn switchAccelerator(bool enable)
    {
        const OperationReturn result = applyArrayAcceleratorMap(m_controller, enable, m_driveNumbers);
        const bool hasNoCache = m_controller.IsAttributeFalse(ATTR_NAME_CACHE_BOARD_PRESENT) ||
                                m_controller.IsAttributeFalse(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED);
        return hasNoCache ? Core::success() : result;
    }

    OperationReturn switchBypass(bool enable)
    {
        OperationReturn result;
        for (const std::uint16_t number : m_driveNumbers) {
            SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
            if (!executeAndReport(sense, m_controller, result))
                break;

            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number, sense.buffer());
            LogicalDriveFlag::assign(set.payload().bMoreUnitFlags, LogicalDriveFlag::kAcceleratedIOPath, enable);
            Schema::LogicalDrive::SetRequiredConfigVersion(m_controller, m_controller, set.buffer());
            if (!executeAndReport(set, m_controller, result))
                break;
        }
        return result;
    }

    Schema::ArrayController& m_controller;
    const bool m_wasOnBypassPath;
    std::vector<std::uint16_t> m_driveNumbers;
};

} // namespace

namespace {

/// What an array is judged by, whether it is in the tree or planned outside it.
Core::FilterReturn judgeKindOf(const Core::Device* controller, const Schema::Array& array, bool hasCachedDrive)
{
    const bool isOfWrongType = array.HasAnyAttributeValue(
        ATTR_NAME_ARRAY_TYPE, {ATTR_VALUE_ARRAY_TYPE_CACHE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                               ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN});
    return Core::available()
        .require(controller && controller->IsAttributeTrue(ATTR_NAME_IO_BYPASS_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "IO Bypass is not supported on the controller",
                 "Upgrade to FW and OS Drivers that support Spraven")
        .require(array.HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                            {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SATA_SSD}),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS,
                 "The operation is only applicable to SSDs")
        .refuseIf(isOfWrongType, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "The array is the wrong type; ATTR_NAME_ARRAY_TYPE cannot be CACHE, SET_BACKUP or SET_BACKUP_ORPHAN")
        .refuseIf(hasCachedDrive, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                  "Cannot enable SPRAVEN on a cached primary volume");
}

} // namespace

Core::FilterReturn WriteManageLogicalDriveAcceleration::availability(Schema::Array& array) const
{
    const Core::DevicePtr controller = findController(array);
    const bool hasCachedDrive =
        std::ranges::any_of(findLogicalDrives(array), [](const auto& drive) { return isPrimaryLun(*drive); });

    return judgeKindOf(controller.get(), array, hasCachedDrive)
        .refuseIf(array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .require(!array.HasAttribute(ATTR_NAME_STATUS) ||
                     array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK)
        .require(FilterArrayLDStatus(), array)
        .require(checkNotTransforming(array))
        .require(FilterControllerStatus(), array);
}

Core::FilterReturn WriteManageLogicalDriveAcceleration::judgePlanned(const Schema::ArrayController& controller,
                                                                     const Schema::Array& planned,
                                                                     bool holdsCachedDrive)
{
    return judgeKindOf(&controller, planned, holdsCachedDrive);
}

void WriteManageLogicalDriveAcceleration::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const Core::DevicePtr controller = findController(array);
    if (isOnBypassPath(array) && controller && !controller->IsAttributeFalse(ATTR_NAME_CACHE_BOARD_PRESENT)) {
        root.addChoices(ATTR_NAME_ARRAY_ACCELERATOR,
                        {ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                        ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    }
    root.addClass(ATTR_NAME_ACCELERATION_MODE).addInstance(otherMode(array), Core::kDefault);
}

OperationReturn WriteManageLogicalDriveAcceleration::visit(Schema::Array& array)
{
    const std::string mode =
        hasArgument(ATTR_NAME_ACCELERATION_MODE) ? getArgumentValue(ATTR_NAME_ACCELERATION_MODE) : otherMode(array);
    const bool toBypassPath = mode == ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH;
    if (!toBypassPath && mode != ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT)
        return Core::invalidArgument(ATTR_NAME_ACCELERATION_MODE);

    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    if (!controller)
        return Core::failure();

    Acceleration acceleration(*controller, array);
    const bool withAccelerator = isArgument(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    OperationReturn result =
        toBypassPath ? acceleration.enterBypassPath() : acceleration.leaveBypassPath(withAccelerator);
    if (result)
        array.SetAcceleratedIOPath(toBypassPath);
    return result;
}

} // namespace Operations
