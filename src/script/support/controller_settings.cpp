#include "script/support/controller_settings.h"

#include "core/device.h"
#include "core/device_operation.h"
#include "core/operation_registry.h"
#include "interface/vocabulary.h"
#include "operations/config/boot/boot_volume.h"
#include "operations/config/cache/array_accelerator.h"
#include "operations/config/settings/advanced_parameters.h"
#include "operations/config/settings/basic_parameters.h"
#include "operations/config/spares/spare_mode.h"
#include "schema/controller/array_controller.h"

#include <algorithm>
#include <string_view>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

constexpr const char* kParameters = OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
constexpr const char* kAdvancedParameters = OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS;
constexpr const char* kAccelerator = OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR;

constexpr ControllerSetting kSettings[] = {
    {NO_BATTERY_WRITE_CACHE, kAccelerator, ATTR_NAME_NO_BATTERY_WRITE_CACHE},
    {READ_CACHE, kAccelerator, ATTR_NAME_CACHE_RATIO_READ_PERCENT},
    {WRITE_CACHE, kAccelerator, ATTR_NAME_CACHE_RATIO_READ_PERCENT},
    {SURFACE_SCAN_DELAY, kParameters, ATTR_NAME_SURFACE_ANALYSIS_DELAY},
    // A mode, which goes out as the extended delay that stands for it.
    {SURFACE_SCAN_MODE, kParameters, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED},
    {PARALLELSURFACESCAN, kParameters, ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT},
    {EXPAND_PRIORITY, kParameters, ATTR_NAME_EXPAND_PRIORITY},
    {REBUILD_PRIORITY, kParameters, ATTR_NAME_REBUILD_PRIORITY},
    {DRIVE_CACHE, kParameters, ATTR_NAME_DRIVE_WRITE_CACHE},
    {LATENCY, kAdvancedParameters, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING},
    {MNP_DELAY, kAdvancedParameters, ATTR_NAME_MNP_DELAY},
    {IRP_ENABLE, kAdvancedParameters, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY},
    {DPO_ENABLE, kAdvancedParameters, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION},
    {ELEV_SORT_ENABLE, kAdvancedParameters, ATTR_NAME_ELEVATOR_SORT},
    {QUEUE_DEPTH, kAdvancedParameters, ATTR_NAME_QUEUE_DEPTH},
    {FLUSH_MODIFY_CACHE, OPERATION_WRITE_FLUSH_DISABLE_CACHE, ATTR_NAME_CACHE_FLAG},
    {SET_SPLIT_CACHE, OPERATION_WRITE_SET_SPLIT_READCACHE, ATTR_NAME_ZLHRAC},
};

/// The reasons for which a controller refuses a setting whatever state it passes through.
constexpr std::string_view kLastingReasons[] = {
    ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, // No volume uses the cache, or the controller has none to share.
    ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT,
    ATTR_VALUE_UNAVAILABLE_REASON_MELVORN_PRESENT_WITHOUT_BATTERY, // The volumes that cache on SSDs, unprotected.
};

/// A filter may report a passing state before a lasting refusal: ask the operation for the lasting one itself.
bool refusesBehindPassingState(const Core::Device& controller, std::string_view operation)
{
    const auto* arrayController = dynamic_cast<const Schema::ArrayController*>(&controller);
    if (!arrayController)
        return false;
    if (operation == kAccelerator)
        return Operations::WriteManageArrayAccelerator::refusesForWhatItHolds(*arrayController);
    if (operation == kAdvancedParameters)
        return Operations::WriteManageAdvancedControllerParameters::refusesForWhatItHolds(*arrayController);
    return false;
}

} // namespace

std::span<const ControllerSetting> controllerSettings()
{
    return kSettings;
}

const ControllerSetting* findControllerSetting(CommandType::eCommand kind)
{
    const auto* row = std::ranges::find(kSettings, kind, &ControllerSetting::kind);
    return row == std::end(kSettings) ? nullptr : row;
}

bool keepsSettings(const Core::Device& controller)
{
    // A controller that shows no count, in HBA mode or unread, may hold logical drives.
    return Schema::shownLogicalDrives(controller).value_or(1) != 0;
}

bool refusesForWhatItHolds(Core::Device& controller, CommandType::eCommand kind)
{
    const ControllerSetting* setting = findControllerSetting(kind);
    if (!setting || !keepsSettings(controller) || controller.HasOperation(setting->operation))
        return false;
    // An operation that is not even listed is not one of the controller's.
    const auto refusal = controller.GetUnavailableOperation(setting->operation);
    return !refusal ||
           std::ranges::find(kLastingReasons, refusal->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON)) !=
               std::end(kLastingReasons) ||
           refusesBehindPassingState(controller, setting->operation);
}

bool refusalTurnsOnLogicalDrives(const Core::Device& controller, CommandType::eCommand kind)
{
    const ControllerSetting* setting = findControllerSetting(kind);
    return setting && setting->operation == std::string_view(kAccelerator) && keepsSettings(controller);
}

bool isSettledByLogicalDrivesRead(const Core::Device& controller, CommandType::eCommand kind,
                                  const Core::DeviceList& readLogicalDrives)
{
    if (!refusalTurnsOnLogicalDrives(controller, kind))
        return true;
    const auto* arrayController = dynamic_cast<const Schema::ArrayController*>(&controller);
    return arrayController && Operations::WriteManageArrayAccelerator::isSettledBy(*arrayController, readLogicalDrives);
}

Core::OperationPtr prototypeOf(std::string_view operation)
{
    return prototypeOf(operation, Schema::ArrayController::kType);
}

Core::OperationPtr prototypeOf(std::string_view operation, std::string_view deviceType)
{
    const Core::OperationRegistry* registry = FindDeviceTypeName(deviceType);
    if (!registry)
        return nullptr;
    const auto found = std::ranges::find(registry->Prototypes(), operation,
                                         [](const Core::OperationPtr& each) { return std::string_view(each->name()); });
    return found == registry->Prototypes().end() ? nullptr : *found;
}

Core::FilterReturn judgeWhateverItHolds(Core::Device& controller, std::string_view operation, bool cachesOnSsd)
{
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(&controller);
    const Core::OperationPtr prototype = prototypeOf(operation);
    if (!arrayController)
        return Core::available();
    // The tree will not list an operation that this run does not offer, and gives no reason for its refusal.
    if (!prototype)
        return Core::unavailable("");
    if (operation == kAccelerator)
        return Operations::WriteManageArrayAccelerator::judgeWhateverItHolds(*arrayController, cachesOnSsd);
    if (operation == kParameters)
        return Operations::WriteManageControllerParameters::judgeWhateverItHolds(*arrayController);
    if (operation == kAdvancedParameters)
        return Operations::WriteManageAdvancedControllerParameters::judgeWhateverItHolds(*arrayController);
    if (operation == OPERATION_WRITE_SET_SPARE_MODE)
        return Operations::WriteSetSpareMode::judgeWhateverItHolds(*arrayController);
    if (operation == OPERATION_WRITE_SET_BOOT_VOLUME)
        return Operations::WriteSetBootVolume::judgeWhateverItHolds(*arrayController);

    // The flush and the split of the cache are judged by what the controller is alone.
    return prototype->availability(controller);
}
