#include "script/actioneers/controller/clearing.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/config/clearing/clear_configuration.h"
#include "script/actioneers/controller/boot_volumes.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/language/statement.h"
#include "script/model/controller.h"
#include "script/support/device_attributes.h"
#include "script/support/steps/step.h"

#include <functional>

using namespace Interface::Vocabulary;

namespace {

bool clearDrive(const Core::DevicePtr& drive, CError& errors)
{
    constexpr const char* kOperation = OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC;
    constexpr Step::Report kCannotClear = {
        CError::InvalidCommand,
        {.fallback = ", Unable to clear the drive configuration.", .reason = Wording::Reason::DisplayText}};
    if (!Step{kOperation, kCannotClear}.checkAvailable(drive, errors))
        return false;

    (void)runOperation(drive, kOperation, "", "", nullptr, errors, [&](const std::string& detail) {
        errors.addError(CError::CannotClearDriveConfiguration, detail.empty() ? ", Command failed." : detail);
    });
    return true;
}

} // namespace

bool clearsConfiguration(const std::string& value)
{
    return value == OptionWord::kYes || value == ATTR_NAME_CLEAR_CONFIGURATION_FORCED;
}

namespace {

constexpr const char* kClearing = OPERATION_WRITE_CLEAR_CONFIGURATION;

/// A controller without logical drives has nothing to clear. The clear's filter also refuses one whose drives have all
/// failed as one without, and one in HBA mode, which shows none: the count that it asks decides, in every mode. Where
/// that could not be read, a controller that keeps its arrays unread may hold any number.
bool hasNothingToClear(const Core::DevicePtr& controller)
{
    return !controller->HasOperation(kClearing) &&
           getUnavailableReason(controller, kClearing) == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED &&
           !hidesItsArrays(controller) && countedLogicalDrives(controller).value_or(0) == 0;
}

} // namespace

bool refusesClearingUnsent(const Core::DevicePtr& controller, const std::string& value)
{
    auto* device = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (!clearsConfiguration(value) || !device)
        return false;
    // By the operation's own rule, for the tree may not list the write operations until the controller is read again.
    if (const Core::FilterReturn offered = Operations::WriteClearConfiguration().availability(*device); !offered)
        return offered.GetUnavailableReason() != ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED ||
               hidesItsArrays(controller) || countedLogicalDrives(controller).value_or(0) != 0;
    return Operations::WriteClearConfiguration::refusalBeforeSending(*device,
                                                                     value == ATTR_NAME_CLEAR_CONFIGURATION_FORCED)
        .has_value();
}

namespace {

/// The clearing of the configuration with `value`, which only `run` sends.
bool clearWith(const Core::DevicePtr& controller, const std::string& value, CError& errors,
               const std::function<bool(const DetailReport& report)>& run)
{
    constexpr const char* kOperation = kClearing;
    if (!clearsConfiguration(value) || hasNothingToClear(controller))
        return true;
    constexpr Step::Report kCannotClear = {
        CError::InvalidCommand,
        {.fallback = ", Unable to clear the configuration.", .reason = Wording::Reason::LeftOut}};
    if (!Step{kOperation, kCannotClear}.checkAvailable(controller, errors))
        return false;
    noteLogicalDrivesTakenAway(controller);

    return run([&](const std::string& detail) {
               errors.addError(CError::CommandFailed, ". Clear Configuration Failed" + detail);
           }) &&
           rediscover(controller, errors);
}

} // namespace

bool clearConfiguration(const Core::DevicePtr& controller, const CommandType* statement, CError& errors)
{
    const std::string value = statement ? statement->m_text : "";
    // The value doubles as the argument's name: the operation looks only for the presence of the forcing one.
    return clearWith(controller, value, errors, [&](const DetailReport& report) {
        return runOperation(controller, OPERATION_WRITE_CLEAR_CONFIGURATION, value, value, statement, errors, report);
    });
}

bool resetConfiguration(const Core::DevicePtr& controller, CError& errors)
{
    constexpr const char* kForced = ATTR_NAME_CLEAR_CONFIGURATION_FORCED;
    // Where the run names no controller beside its errors, the detail names the one that was not cleared.
    const std::string place =
        errors.hasControllerContext() ? "" : "on the controller in " + locationTextOf(*controller);
    return clearWith(controller, kForced, errors, [&](const DetailReport& report) {
        return runUnstatedOperation(controller, OPERATION_WRITE_CLEAR_CONFIGURATION, kForced, kForced, "-reset", place,
                                    errors, report);
    });
}

bool clearDriveConfiguration(const Core::DevicePtr& controller, const std::string& driveList, CError& errors)
{
    const DriveChoice choice = selectPhysicalDrives(controller, driveList);
    for (const std::string& problem : choice.problems)
        errors.addError(CError::CannotClearDriveConfiguration, ". Disk Selection Error: " + problem);

    return choice.problems.empty() &&
           std::ranges::all_of(choice.drives, [&](const auto& drive) { return clearDrive(drive, errors); }) &&
           rediscover(controller, errors);
}
