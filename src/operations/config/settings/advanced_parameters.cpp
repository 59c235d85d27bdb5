#include "operations/config/settings/advanced_parameters.h"

#include "commands/bmic/controller_commands.h"
#include "core/change_record.h"
#include "operations/config/settings/performance_profiles.h"
#include "operations/config/settings/setting_arguments.h"
#include "operations/registry/filters/controller_filters.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

using Parameters = CONTROLLER_PARAMETERS;

constexpr auto kControllerFlags = &Parameters::bControllerConfigurationFlags;
constexpr std::uint8_t kElevatorOn = 0;
constexpr std::uint8_t kElevatorOff = 1;
constexpr std::uint16_t kDefaultLatency = 0;

constexpr SwitchArgument kWriteBufferingSwitch{ATTR_NAME_RAID1_WRITE_BUFFERING, ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE,
                                               ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE};
constexpr SwitchArgument kNotificationSwitch{ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                                             ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE,
                                             ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE};
constexpr SwitchArgument kSmartErrorsSwitch{ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS,
                                            ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED,
                                            ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED};
constexpr SwitchArgument kCoalescingSwitch{ATTR_NAME_FIRMWARE_REQUEST_COALESCING,
                                           ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE,
                                           ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE, /*isOnByDefault=*/true};

void storeElevatorSort(Parameters& parameters, std::string_view value, const Core::Device&)
{
    parameters.bElevatorState = value == ATTR_VALUE_ELEVATOR_SORT_ENABLED ? kElevatorOn : kElevatorOff;
}

void storeQueueDepth(Parameters& parameters, std::string_view value, const Core::Device&)
{
    parameters.wQueueDepth = Core::codeFor(kQueueDepths, value).value_or(kAutomaticQueueDepth);
}

void storeLatency(Parameters& parameters, std::string_view value, const Core::Device&)
{
    parameters.wElevatorLatencySetting = Core::codeFor(kLatencySettings, value).value_or(kDefaultLatency);
}

constexpr ParameterArgument kParameters[] = {
    {ATTR_NAME_RAID1_WRITE_BUFFERING,
     setOnlyFor<kControllerFlags, kRaid1WriteBuffering, ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE>},
    {ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
     setOnlyFor<kControllerFlags, kInconsistencyNotification,
                ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE>},
    {ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
     setOnlyFor<kControllerFlags, kDegradedOptimization, ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED>},
    {ATTR_NAME_ELEVATOR_SORT, storeElevatorSort},
    {ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
     setOnlyFor<kControllerFlags, kInconsistencyRepair, ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED>},
    {ATTR_NAME_QUEUE_DEPTH, storeQueueDepth},
    {ATTR_NAME_FIRMWARE_REQUEST_COALESCING,
     clearOnlyFor<kControllerFlags, kNoRequestCoalescing, ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE>},
    {ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, setOnlyFor<&Parameters::bDriveConfigurationFlags, kFailOnSmartErrors,
                                                         ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED>},
    {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, storeLatency, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED},
};

Core::FilterReturn checkSupported(const Schema::ArrayController& controller)
{
    return Core::available().refuseIf(WriteManageAdvancedControllerParameters::refusesForWhatItHolds(controller),
                                      ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                                      "VOD and FLS are both not supported");
}

} // namespace

Core::FilterReturn WriteManageAdvancedControllerParameters::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterControllerStatus(), controller)
        .require(FilterConfiguredController(), controller)
        .require(checkSupported(controller));
}

Core::FilterReturn WriteManageAdvancedControllerParameters::judgeWhateverItHolds(Schema::ArrayController& controller)
{
    return Core::available().require(FilterControllerStatus(), controller).require(checkSupported(controller));
}

bool WriteManageAdvancedControllerParameters::refusesForWhatItHolds(const Schema::ArrayController& controller)
{
    return !controller.IsAttributeTrue(ATTR_NAME_VOD_SUPPORTED) &&
           !controller.IsAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED);
}

void WriteManageAdvancedControllerParameters::describeArguments(Schema::ArrayController& controller,
                                                                Core::Capability& root)
{
    describePerformanceProfiles(controller, root);
    if (controller.IsAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING))
        kWriteBufferingSwitch.addTo(root, controller);
    if (controller.IsAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL))
        kNotificationSwitch.addTo(root, controller);
    kSmartErrorsSwitch.addTo(root, controller);
    kCoalescingSwitch.addTo(root, controller);
}

Core::OperationReturn WriteManageAdvancedControllerParameters::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result = storeParameters(kParameters, *this, controller);
    if (hasArgument(ATTR_NAME_MNP_DELAY)) {
        SetControllerCommand<SetMNPDelayTrait> command;
        command.payload().wDelay = readCapped(getArgumentValue(ATTR_NAME_MNP_DELAY), kLongestMonitorDelay);
        const Core::ChangeRecord::Unchanging asItIs(
            controller.HasAttributeValue(ATTR_NAME_MNP_DELAY, std::to_string(command.payload().wDelay.value())));
        executeAndReport(command, controller, result);
    }
    return result;
}

} // namespace Operations
