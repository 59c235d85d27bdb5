#include "operations/config/spares/spare_mode.h"

#include "core/device_queries.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/settings/parameter_block.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/config/spares/spare_candidates.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/array.h"
#include "schema/capability_mask.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// A RAID 0 drive cannot give up a spare that is at work, nor one that is to become a data drive.
Core::FilterReturn checkArray(const Schema::Array& array, const Core::Device& controller, bool hasRoamingRaid0)
{
    const bool isPredictive = rebuildsPredictively(controller);
    return Core::available()
        .refuseIf(isPredictive && array.GetActiveSpareDriveMap().any() && hasRaid0Drive(array),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE)
        .refuseIf(isPredictive && hasRoamingRaid0, ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE)
        .require(checkNotTransforming(array));
}

bool hasRaid0WithRoamingSpares(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) &&
           std::ranges::any_of(findArrays(controller), [](const Core::DevicePtr& array) {
               return hasRoamingSpares(*array) && hasRaid0Drive(*array);
           });
}

/// RAID 0 drives have spares only while the controller is in predictive spare rebuild, hence the order.
Core::OperationReturn setPredictiveSpareRebuild(Schema::ArrayController& controller, bool enable)
{
    Core::OperationReturn result;
    ParameterBlock parameters(controller, result);
    assignBits(parameters->bDriveConfigurationFlags, Schema::SettingCodes::kPredictiveSpareRebuild, enable);

    if (!enable)
        rewriteSpareAssignments(controller, result, /*clearSpares=*/true);
    parameters.send();
    if (enable)
        rewriteSpareAssignments(controller, result, /*clearSpares=*/false);
    return result;
}

} // namespace

Core::FilterReturn WriteSetSpareMode::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = judgeWhateverItHolds(controller);
    if (!Schema::capabilityMask().m_EnableQDMScripting)
        result.require(FilterConfiguredController(), controller);

    const bool hasRoamingRaid0 = hasRaid0WithRoamingSpares(controller);
    for (const auto& array : Core::descendants<Schema::Array>(controller))
        result.require(checkArray(*array, controller, hasRoamingRaid0));
    return result;
}

Core::FilterReturn WriteSetSpareMode::judgeWhateverItHolds(Schema::ArrayController& controller)
{
    return Core::available()
        .require(controller.IsAttributeTrue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
        .require(FilterControllerStatus(), controller);
}

bool WriteSetSpareMode::hasMode(const Core::Device& controller, std::string_view mode)
{
    if (!controller.HasAttribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD))
        return false;
    return mode == (rebuildsPredictively(controller) ? ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD
                                                     : ATTR_VALUE_SPARE_MODE_LEGACY);
}

void WriteSetSpareMode::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const char* legacy = ATTR_VALUE_SPARE_MODE_LEGACY;
    const char* predictive = ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD;
    root.addChoices(ATTR_NAME_SPARE_MODE, {legacy, predictive}, legacy,
                    rebuildsPredictively(controller) ? predictive : legacy);
}

Core::OperationReturn WriteSetSpareMode::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_SPARE_MODE))
        return Core::missingArgument(ATTR_NAME_SPARE_MODE);

    const bool predictive = isArgument(ATTR_NAME_SPARE_MODE, ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD);
    if (!predictive && !isArgument(ATTR_NAME_SPARE_MODE, ATTR_VALUE_SPARE_MODE_LEGACY))
        return Core::invalidArgument(ATTR_NAME_SPARE_MODE);
    if (predictive == rebuildsPredictively(controller))
        return Core::success();
    return setPredictiveSpareRebuild(controller, predictive);
}

} // namespace Operations
