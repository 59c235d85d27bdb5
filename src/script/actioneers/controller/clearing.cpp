#include "script/actioneers/controller/clearing.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/support/device_attributes.h"
#include "script/support/steps/step.h"

using namespace Interface::Vocabulary;

namespace {

bool clearDrive(const Core::DevicePtr& drive, CError& errors)
{
    constexpr const char* kOperation = OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC;
    if (!drive->HasOperation(kOperation)) {
        errors.addError(CError::InvalidCommand, drive->HasUnavailableOperation(kOperation)
                                                    ? getUnavailableReason(drive, kOperation)
                                                    : ", Unable to clear the drive configuration.");
        return false;
    }

    std::string detail;
    if (!runOperation(drive, kOperation, "", "", nullptr, detail))
        errors.addError(CError::CannotClearDriveConfiguration, detail.empty() ? ", Command failed." : detail);
    return true;
}

} // namespace

bool clearConfiguration(const Core::DevicePtr& controller, const std::string& value, CError& errors)
{
    constexpr const char* kOperation = OPERATION_WRITE_CLEAR_CONFIGURATION;
    if (value != "YES" && value != ATTR_NAME_CLEAR_CONFIGURATION_FORCED)
        return true;

    if (!controller->HasOperation(kOperation)) {
        if (getUnavailableReason(controller, kOperation) == ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED)
            return true;
        errors.addError(CError::InvalidCommand, ", Unable to clear the configuration.");
        return false;
    }

    // The value doubles as the argument's name: the operation looks only for the presence of the forcing one.
    std::string detail;
    if (runOperation(controller, kOperation, value, value, nullptr, detail))
        return rediscover(controller, errors);
    errors.addError(CError::CommandFailed, ". Clear Configuration Failed" + detail);
    return false;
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
