#include "operations/config/settings/basic_parameters.h"

#include "common/numbers.h"
#include "operations/config/settings/setting_arguments.h"
#include "operations/config/settings/surface_analysis.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/registry/filters/controller_filters.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

using Parameters = CONTROLLER_PARAMETERS;

constexpr std::uint8_t kLowPriority = 0x00;
constexpr std::uint8_t kMediumPriority = 0x40;
constexpr std::uint8_t kRapidMediumPriority = 0x48;
constexpr std::uint8_t kRapidMediumHighPriority = 0x4C;
constexpr std::uint8_t kHighPriority = 0x76;

constexpr Core::Choice kExpandPriorities[] = {
    {kHighPriority, ATTR_VALUE_EXPAND_PRIORITY_HIGH},
    {kMediumPriority, ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
};

constexpr Core::Choice kRebuildPriorities[] = {
    {kHighPriority, ATTR_VALUE_REBUILD_PRIORITY_HIGH},
    {kLowPriority, ATTR_VALUE_REBUILD_PRIORITY_LOW},
};

/// A controller with rapid rebuild takes the plain values too.
constexpr Core::Choice kRapidRebuildPriorities[] = {
    {kRapidMediumHighPriority, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH},
    {kRapidMediumPriority, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
    {kRapidMediumPriority, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
    {kMediumPriority, ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},
    {kLowPriority, ATTR_VALUE_REBUILD_PRIORITY_LOW},
};

constexpr NumberArgument kPromptTimeout{
    ATTR_NAME_POST_PROMPT_TIMEOUT, Core::InstanceType::Time, ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_MIN,
    ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_MAX, ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_DEFAULT};
constexpr SwitchArgument kWriteCacheSwitch{ATTR_NAME_DRIVE_WRITE_CACHE, ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED,
                                           ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED};
constexpr SwitchArgument kRightPhysSwitch{ATTR_NAME_RIGHT_PHYS_ENABLED, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE,
                                          ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE};
constexpr SwitchArgument kMissingSparesSwitch{ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT,
                                              ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE,
                                              ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE, /*isOnByDefault=*/true};

void storePromptTimeout(Parameters& parameters, std::string_view value, const Core::Device&)
{
    parameters.bPOSTPromptTimeout = StringToUInt8(value);
}

void storeExpandPriority(Parameters& parameters, std::string_view value, const Core::Device&)
{
    parameters.bExpandPriority = Core::codeFor(kExpandPriorities, value).value_or(kLowPriority);
}

void storeRebuildPriority(Parameters& parameters, std::string_view value, const Core::Device& controller)
{
    parameters.bRebuildPriority = controller.IsAttributeTrue(ATTR_NAME_RAPID_REBUILD_SUPPORTED)
                                      ? Core::codeFor(kRapidRebuildPriorities, value).value_or(kHighPriority)
                                      : Core::codeFor(kRebuildPriorities, value).value_or(kMediumPriority);
}

constexpr ParameterArgument kParameters[] = {
    {ATTR_NAME_POST_PROMPT_TIMEOUT, storePromptTimeout},
    {ATTR_NAME_EXPAND_PRIORITY, storeExpandPriority},
    {ATTR_NAME_REBUILD_PRIORITY, storeRebuildPriority},
    {ATTR_NAME_DRIVE_WRITE_CACHE,
     setOnlyFor<&Parameters::bDriveConfigurationFlags, kDriveWriteCache, ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED>},
    {ATTR_NAME_RIGHT_PHYS_ENABLED,
     setOnlyFor<&Parameters::dwMoreNVRAMFlags, kRightPhys, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE>,
     ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED},
    {ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT,
     setOnlyFor<&Parameters::dwMoreNVRAMFlags, kIgnoreMissingSpares, ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE>,
     ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED},
};

void describePriorities(const Schema::ArrayController& controller, Core::Capability& root)
{
    if (controller.HasExpansionAbilities() || controller.GetExpansionAbilityFlag()) {
        root.addChoices(
            ATTR_NAME_EXPAND_PRIORITY,
            {ATTR_VALUE_EXPAND_PRIORITY_HIGH, ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, ATTR_VALUE_EXPAND_PRIORITY_LOW},
            ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, controller.GetValueFor(ATTR_NAME_EXPAND_PRIORITY));
    }

    const std::string current = controller.GetValueFor(ATTR_NAME_REBUILD_PRIORITY);
    if (controller.IsAttributeTrue(ATTR_NAME_RAPID_REBUILD_SUPPORTED)) {
        root.addChoices(ATTR_NAME_REBUILD_PRIORITY,
                        {ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH,
                         ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM, ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},
                        ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, current);
    } else {
        root.addChoices(
            ATTR_NAME_REBUILD_PRIORITY,
            {ATTR_VALUE_REBUILD_PRIORITY_HIGH, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, ATTR_VALUE_REBUILD_PRIORITY_LOW},
            ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, current);
    }
}

} // namespace

Core::FilterReturn WriteManageControllerParameters::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = judgeWhateverItHolds(controller);
    if (!controller.IsAttributeTrue(ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED))
        result.require(FilterConfiguredController(), controller);
    return result;
}

Core::FilterReturn WriteManageControllerParameters::judgeWhateverItHolds(Schema::ArrayController& controller)
{
    return FilterControllerStatus().Apply(controller);
}

void WriteManageControllerParameters::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (FilterConfiguredController().Apply(controller)) {
        describePriorities(controller, root);
        kPromptTimeout.addTo(root, controller);
        describeSurfaceAnalysis(controller, root);
        if (controller.HasAttribute(ATTR_NAME_DRIVE_WRITE_CACHE))
            kWriteCacheSwitch.addTo(root, controller);
    }
    if (controller.IsAttributeTrue(ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED))
        kRightPhysSwitch.addTo(root, controller);
    if (controller.IsAttributeTrue(ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED))
        kMissingSparesSwitch.addTo(root, controller);
}

Core::OperationReturn WriteManageControllerParameters::visit(Schema::ArrayController& controller)
{
    const Core::OperationReturn result = storeParameters(kParameters, *this, controller);
    return result ? setSurfaceAnalysis(*this, controller) : result;
}

} // namespace Operations
