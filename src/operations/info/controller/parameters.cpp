// The settings in a controller's parameters.
#include "commands/payloads/controller_settings.h"
#include "common/hex.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"
#include "schema/controller/setting_codes.h"

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace Operations::ControllerInfo {
namespace {

/// No flag announces these. They came with the firmware that has the later flag words.
constexpr const char* kFeaturesOfLaterFirmware[] = {
    ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
    ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED,
    ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
    ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING,
    ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING,
    ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
};

/// A setting that is one bit.
struct Switch {
    std::uint32_t mask;
    const char* name;
    const char* whenSet;
    const char* whenClear;
    const char* feature = nullptr; ///< The flag without which the controller has no such setting.
};

constexpr Switch kControllerSwitches[] = {
    {kInconsistencyRepair, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED,
     ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED, ATTR_NAME_VOD_SUPPORTED},
    {kDegradedOptimization, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
     ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED, ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED,
     ATTR_NAME_VOD_SUPPORTED},
    {kInconsistencyNotification, ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
     ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE,
     ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE,
     ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL},
    {kRaid1WriteBuffering, ATTR_NAME_RAID1_WRITE_BUFFERING, ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE,
     ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE, ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING},
    {kNoRequestCoalescing, ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE,
     ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE},
};

constexpr Switch kDriveSwitches[] = {
    {kDriveWriteCache, ATTR_NAME_DRIVE_WRITE_CACHE, ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED,
     ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED},
    {kFailOnSmartErrors, ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED,
     ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED},
    {kPredictiveSpareRebuild, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED,
     ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED, ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED},
};

constexpr Switch kNvramSwitches[] = {
    {kRightPhys, ATTR_NAME_RIGHT_PHYS_ENABLED, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE, ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE,
     ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED},
    {kIgnoreMissingSpares, ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE,
     ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE, ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED},
};

void publishSwitches(Controller& controller, std::span<const Switch> switches, std::uint32_t word)
{
    for (const Switch& setting : switches) {
        const bool exists = !setting.feature || controller.IsAttributeTrue(setting.feature);
        const bool isSet = word & setting.mask;
        controller.SetOrRemove(setting.name, exists, isSet ? setting.whenSet : setting.whenClear);
    }
}

void publishPriorities(Controller& controller, const Identity& identity, const CONTROLLER_PARAMETERS& parameters)
{
    const std::uint16_t logicalDrives = configuredLogicalDrives(identity);
    const bool isRapid = controller.IsAttributeTrue(ATTR_NAME_RAPID_REBUILD_SUPPORTED);
    controller.SetAttribute(ATTR_NAME_REBUILD_PRIORITY,
                            Controller::ToRebuildPriorityValue(isRapid, logicalDrives, parameters.bRebuildPriority));
    controller.SetAttribute(ATTR_NAME_EXPAND_PRIORITY,
                            Controller::ToExpandPriorityValue(logicalDrives, parameters.bExpandPriority));
}

void publishScheduling(Controller& controller, const CONTROLLER_PARAMETERS& parameters)
{
    removeAttributes(controller, {ATTR_NAME_QUEUE_DEPTH, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING});
    const bool hasVideoOnDemand = controller.IsAttributeTrue(ATTR_NAME_VOD_SUPPORTED);
    const bool hasLatencyScheduler = controller.IsAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED);

    if (hasVideoOnDemand)
        controller.AddAttribute(ATTR_NAME_QUEUE_DEPTH, Core::valueFor(kQueueDepths, parameters.wQueueDepth));
    if (hasLatencyScheduler) {
        controller.AddAttribute(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
                                Core::valueFor(kLatencySettings, parameters.wElevatorLatencySetting));
    }
    controller.SetOrRemove(ATTR_NAME_ELEVATOR_SORT, hasVideoOnDemand || hasLatencyScheduler,
                           parameters.bElevatorState == 0 ? ATTR_VALUE_ELEVATOR_SORT_ENABLED
                                                          : ATTR_VALUE_ELEVATOR_SORT_DISABLED);
}

} // namespace

void readControllerParameters(Controller& controller, const Identity& identity, const CONTROLLER_PARAMETERS& parameters,
                              const SUBSYSTEM_PARAMETERS& subsystem)
{
    for (const char* feature : kFeaturesOfLaterFirmware)
        controller.SetFlag(feature, ReadArrayControllerInfo::hasEvenMoreControllerFlags(identity));
    controller.SetFlag(ATTR_NAME_HAS_SPLITCACHE, kSplitCache.holdsFor(identity));

    publishSwitches(controller, kControllerSwitches, parameters.bControllerConfigurationFlags);
    publishSwitches(controller, kDriveSwitches, parameters.bDriveConfigurationFlags);
    publishSwitches(controller, kNvramSwitches, parameters.dwMoreNVRAMFlags);
    publishPriorities(controller, identity, parameters);
    publishScheduling(controller, parameters);

    controller.SetAttribute(ATTR_NAME_POST_PROMPT_TIMEOUT, parameters.bPOSTPromptTimeout);
    controller.SetAttribute(ATTR_NAME_BOOT_VOLUME_PRIMARY, bytesToHex(parameters.sPrimaryBootLUN));
    controller.SetAttribute(ATTR_NAME_BOOT_VOLUME_SECONDARY, bytesToHex(parameters.sSecondaryBootLUN));

    if (controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        readPortModes(controller, subsystem);
}

} // namespace Operations::ControllerInfo
