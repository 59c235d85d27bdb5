#include "operations/config/settings/performance_profiles.h"

#include "operations/config/settings/setting_arguments.h"
#include "operations/info/controller/read_controller_info.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

constexpr SwitchArgument kDegradedSwitch{ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                                         ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
                                         ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED};
constexpr SwitchArgument kElevatorSwitch{ATTR_NAME_ELEVATOR_SORT, ATTR_VALUE_ELEVATOR_SORT_ENABLED,
                                         ATTR_VALUE_ELEVATOR_SORT_DISABLED, /*isOnByDefault=*/true};
constexpr SwitchArgument kRepairSwitch{ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
                                       ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED,
                                       ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED};
constexpr NumberArgument kMonitorDelay{ATTR_NAME_MNP_DELAY, Core::InstanceType::Time, 0, kLongestMonitorDelay,
                                       ReadArrayControllerInfo::MNP_DEFAULT};

/// A value for each performance setting, under the setting's name.
using Profile = Core::AttributeSource;

Profile profileOf(std::initializer_list<Core::Attribute> settings)
{
    Profile profile;
    for (const auto& [name, value] : settings)
        profile.SetAttribute(name, value);
    return profile;
}

Profile defaultProfile()
{
    return profileOf({
        {kDegradedSwitch.name, kDegradedSwitch.off},
        {kElevatorSwitch.name, kElevatorSwitch.on},
        {kRepairSwitch.name, kRepairSwitch.off},
        {ATTR_NAME_QUEUE_DEPTH, ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
        {ATTR_NAME_MNP_DELAY, std::to_string(kMonitorDelay.defaultValue)},
        {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT},
    });
}

Profile videoOnDemandProfile()
{
    return profileOf({
        {kDegradedSwitch.name, kDegradedSwitch.on},
        {kElevatorSwitch.name, kElevatorSwitch.off},
        {kRepairSwitch.name, kRepairSwitch.on},
        {ATTR_NAME_QUEUE_DEPTH, ATTR_VALUE_QUEUE_DEPTH_16},
        {ATTR_NAME_MNP_DELAY, "0"},
        {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50},
    });
}

bool hasSetting(const Core::Device& controller, std::string_view name)
{
    return name == ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING
               ? controller.IsAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED)
               : controller.HasAttribute(name);
}

bool follows(const Core::Device& controller, const Profile& profile)
{
    const auto agrees = [&](const auto& setting) {
        const auto& [name, value] = setting;
        return !hasSetting(controller, name) || controller.HasAttributeValue(name, value.toString());
    };
    return kElevatorSwitch.isOnIn(controller) == kElevatorSwitch.isOnIn(profile) &&
           std::ranges::all_of(profile.Attributes(), agrees);
}

/// The first choice is the default.
void addChoiceClass(Core::Capability& parent, const char* name, std::span<const Core::Choice> choices,
                    const Profile& profile)
{
    Core::Capability& offered = parent.addClass(name);
    for (const Core::Choice& choice : choices) {
        offered.addInstance(choice.value, {.isDefault = &choice == &choices.front(),
                                           .isCurrent = profile.HasAttributeValue(name, choice.value)});
    }
}

void describeSettings(const Core::Device& controller, const Profile& profile, Core::Capability& parent)
{
    if (hasSetting(controller, kDegradedSwitch.name))
        kDegradedSwitch.addTo(parent, profile);
    kElevatorSwitch.addTo(parent, profile);
    if (hasSetting(controller, kRepairSwitch.name))
        kRepairSwitch.addTo(parent, profile);
    if (hasSetting(controller, ATTR_NAME_QUEUE_DEPTH))
        addChoiceClass(parent, ATTR_NAME_QUEUE_DEPTH, kQueueDepths, profile);
    if (hasSetting(controller, kMonitorDelay.name))
        kMonitorDelay.addTo(parent, profile);
    if (hasSetting(controller, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING))
        addChoiceClass(parent, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, kLatencySettings, profile);
}

} // namespace

void describePerformanceProfiles(const Core::Device& controller, Core::Capability& root)
{
    Core::Capability& profiles = root.addClass(ATTR_NAME_PERFORMANCE_PROFILE);
    const auto offer = [&](const char* value, const Profile& profile, Core::InstanceMarks marks) {
        describeSettings(controller, profile, profiles.addInstance(value, marks));
    };

    const Profile standard = defaultProfile();
    offer(ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT, standard,
          {.isDefault = true, .isCurrent = follows(controller, standard)});
    if (controller.IsAttributeTrue(ATTR_NAME_VOD_SUPPORTED)) {
        const Profile video = videoOnDemandProfile();
        offer(ATTR_VALUE_PERFORMANCE_PROFILE_VOD, video, {.isCurrent = follows(controller, video)});
    }
    offer(ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM, controller, {.isCurrent = !profiles.currentInstance()});
}

} // namespace Operations
