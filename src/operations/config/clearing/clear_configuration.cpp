#include "operations/config/clearing/clear_configuration.h"

#include "core/device_queries.h"
#include "operations/config/clearing/clear_metadata.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/controller_defaults.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/settings/parameter_block.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/array/array.h"
#include "schema/array/disabled_signatures.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

using LogicalDrives = Core::Devices<LogicalDrive>;

Core::OperationReturn leavePredictiveSpareRebuild(Schema::ArrayController& controller)
{
    if (!rebuildsPredictively(controller) || !controller.HasOperation(OPERATION_WRITE_SET_SPARE_MODE))
        return Core::success();
    return Core::performByName(controller, OPERATION_WRITE_SET_SPARE_MODE,
                               {{ATTR_NAME_SPARE_MODE, ATTR_VALUE_SPARE_MODE_LEGACY}});
}

/// What follows the deletion of every volume.
Core::OperationReturn forgetConfiguration(Schema::ArrayController& controller)
{
    for (const auto& array : Core::descendants<Schema::Array>(controller))
        array->SetChanged(true);

    Core::OperationReturn result;
    ParameterBlock parameters(controller, result);
    if (controller.IsAttributeTrue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED))
        assignBits(parameters->bDriveConfigurationFlags, Schema::SettingCodes::kPredictiveSpareRebuild, false);
    std::ranges::fill(parameters->sPrimaryBootLUN, 0);
    std::ranges::fill(parameters->sSecondaryBootLUN, 0);
    parameters.send();
    return result;
}

/// What the deletion of every volume left undone, but for the boot settings, which the clearing forgets itself.
void noteWhatTheClearingLeft(Core::OperationReturn deletion)
{
    deletion.RemoveAttribute(ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT);
    noteWhatADeletionLeft(deletion);
}

/// The controller forgets its boot volumes in the same step as the volumes themselves: one cut short in between would
/// name a boot volume that is gone. A failure to forget them leaves the volumes gone all the same, and their marks.
Core::OperationReturn clearAtOnce(Schema::ArrayController& controller, const LogicalDrives& drives)
{
    Core::OperationReturn forgotten;
    const Core::OperationReturn cleared = Schema::deleteWithSignaturesDisabled(drives, [&] {
        Core::OperationReturn result = sendClearConfiguration(controller);
        if (result)
            forgotten = forgetConfiguration(controller);
        return result;
    });
    noteWhatTheClearingLeft(cleared);
    return cleared ? Core::afterChange(forgotten) : cleared;
}

/// Each deletion takes its volume out of the boot settings itself.
Core::OperationReturn clearOneByOne(Schema::ArrayController& controller)
{
    Core::OperationReturn result = LogicalDrive::DeleteLogicalDrives(controller, /*forced=*/true);
    noteWhatTheClearingLeft(result);
    return result ? Core::afterChange(forgetConfiguration(controller)) : result;
}

} // namespace

Core::FilterReturn WriteClearConfiguration::availability(Schema::ArrayController& controller) const
{
    // Whatever its status: clearing may be what repairs a controller.
    return Core::available()
        .require(FilterConfiguredController(), controller)
        .require(FilterControllerStatusHBAMode(), controller);
}

std::optional<Core::OperationReturn> WriteClearConfiguration::refusalBeforeSending(Schema::ArrayController& controller,
                                                                                   bool isForced)
{
    return isForced ? std::nullopt : refuseWhileInUse(Core::descendants<LogicalDrive>(controller));
}

Core::OperationReturn WriteClearConfiguration::visit(Schema::ArrayController& controller)
{
    const LogicalDrives drives = Core::descendants<LogicalDrive>(controller);
    if (auto refusal = refusalBeforeSending(controller, hasArgument(ATTR_NAME_CLEAR_CONFIGURATION_FORCED)))
        return std::move(*refusal);

    // Most settings can be changed only while there are logical drives.
    Core::OperationReturn result = leavePredictiveSpareRebuild(controller);
    if (result)
        result = applyControllerSettingOperations(controller, /*rewritePredictiveSpares=*/true);
    if (!result)
        return result;
    return controller.IsAttributeTrue(ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED) ? clearAtOnce(controller, drives)
                                                                                   : clearOneByOne(controller);
}

} // namespace Operations
