#include "script/support/steps/setting_steps.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/config/left_undone.h"
#include "operations/config/spares/spare_mode.h"
#include "script/language/statement.h"
#include "script/support/numbers.h"
#include "script/support/steps/step.h"

using namespace Interface::Vocabulary;

namespace {

constexpr Step settingStep(const char* operation)
{
    return {operation, {CError::CommandFailed, kReasonOrFullStop}, {CError::CommandFailed}};
}

constexpr Step kSetHbaMode = settingStep(OPERATION_WRITE_SET_HBA_MODE);
constexpr Step kSetPortMode = settingStep(OPERATION_WRITE_SET_PORT_MODE);
constexpr Step kSetParameters = settingStep(OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS);
constexpr Step kReorder = {
    OPERATION_WRITE_REORDER_LOGICAL_DRIVE, {CError::RenumberNotAvailable}, {CError::RenumberFailed}};
constexpr Step kAccelerate = {
    OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION,
    {CError::SsdFendrelNotSupported, kReasonAfterColon},
    {CError::SsdFendrelFailed, kReasonAfterColon},
    Step::Severity::Warning,
};

/// A statement holds the state that the controller is to report; the operation takes a request.
std::string hbaModeRequest(const std::string& enabled)
{
    if (enabled == ATTR_VALUE_HBA_MODE_ENABLED_TRUE)
        return ATTR_VALUE_HBA_MODE_ENABLE;
    if (enabled == ATTR_VALUE_HBA_MODE_ENABLED_FALSE)
        return ATTR_VALUE_HBA_MODE_DISABLE;
    return enabled;
}

void accelerate(const Core::DevicePtr& array, const std::string& mode, CError& errors)
{
    // Every failure has been reported as a warning, which is all that it is worth.
    (void)kAccelerate.run(array, {{ATTR_NAME_ACCELERATION_MODE, mode}}, errors);
}

} // namespace

bool setSpareMode(const Core::DevicePtr& controller, const CommandType* statement, CError& errors,
                  const Core::FilterReturn* judged)
{
    if (!statement)
        return true;

    const auto report = [&](std::string detail) {
        errors.addError(CError::InvalidSpareActivationMode, std::move(detail));
    };
    // The controller refuses a change of mode while, say, an array of roaming spares holds a RAID 0 logical drive,
    // which the mode itself allows: the mode that it already has is not a change, and nothing is sent or judged.
    const bool hasMode = Operations::WriteSetSpareMode::hasMode(*controller, statement->m_text);
    if (judged)
        return hasMode || judgeOperation(*judged, ATTR_NAME_SPARE_MODE, statement->m_text, statement, errors, report);
    const bool isSet = hasMode || runOperation(controller, OPERATION_WRITE_SET_SPARE_MODE, ATTR_NAME_SPARE_MODE,
                                               statement->m_text, statement, errors, report);
    // The mode that the script asks for stands in place of the default that a change of the logical drives brings.
    if (isSet)
        Operations::forgetLeftUndone(Operations::UndonePart::SpareMode);
    return isSet;
}

bool setHbaMode(const Core::DevicePtr& controller, const std::string& enabled, CError& errors)
{
    return kSetHbaMode.run(controller, {{ATTR_NAME_HBA_MODE, hbaModeRequest(enabled)}}, errors);
}

bool judgeHbaMode(const Core::FilterReturn& judged, CError& errors)
{
    if (judged)
        return true;
    const std::string reason = judged.GetUnavailableReason();
    kSetHbaMode.reportUnavailable(reasonOrNone(reason), errors);
    return false;
}

bool setPortMode(const Core::DevicePtr& port, const std::string& mode, CError& errors)
{
    return kSetPortMode.run(port, {{ATTR_NAME_PORT_MODE, mode}}, errors);
}

bool setSurfaceScanParameters(const Core::DevicePtr& controller, const std::string& delay,
                              const std::string& extendedDelay, const std::string& parallelCount, CError& errors,
                              const Core::FilterReturn* judged)
{
    if (judged) {
        const std::string reason = judged->GetUnavailableReason();
        if (!*judged)
            kSetParameters.reportUnavailable(reasonOrNone(reason), errors);
        return judged->IsAvailable();
    }
    if (!kSetParameters.checkAvailable(controller, errors))
        return false;

    const std::string count =
        parallelCount.empty() ? controller->GetValueFor(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT) : parallelCount;
    const Step::Arguments arguments = withoutEmpty({
        {ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, count},
        {ATTR_NAME_SURFACE_ANALYSIS_DELAY, delay},
        {ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, extendedDelay},
    });
    return kSetParameters.run(controller, arguments, errors);
}

bool reorderLogicalDrive(const Core::DevicePtr& controller, const Core::DevicePtr& logicalDrive,
                         const std::string& number, CError& errors)
{
    const int target = parseInteger(number);
    if (target < 1 || target > parseInteger(controller->GetValueFor(ATTR_NAME_MAX_LOGICAL_VOLUMES))) {
        errors.addError(CError::InvalidLogicalDrive,
                        ". The target volume ID must be in the range 1..Max Number of Supported Volumes");
        return false;
    }
    return kReorder.run(logicalDrive, {{ATTR_NAME_DRIVE_NUMBER, toZeroBasedText(number)}}, errors);
}

void setLogicalDriveAcceleration(const Core::DevicePtr& array, const std::string& mode, CError& errors)
{
    if (mode == ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT && !array->HasOperation(kAccelerate.operation))
        (void)kAccelerate.checkReadable(array, errors);
    else
        accelerate(array, mode, errors);
}

void applyLogicalDriveAcceleration(const Core::DevicePtr& array, const CommandType& statement, CError& errors)
{
    accelerate(array, statement.m_text, errors);
}

void reportAccelerationRefused(const Core::FilterReturn& judged, CError& errors)
{
    const std::string reason = judged.GetUnavailableReason();
    kAccelerate.reportUnavailable(reasonOrNone(reason), errors);
}
