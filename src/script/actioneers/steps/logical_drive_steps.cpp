#include "script/actioneers/steps/logical_drive_steps.h"

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/actioneers/controller/boot_volumes.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/sections.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

struct BootStatement {
    CommandType::eCommand kind;
    bool isPrimary;
};

constexpr BootStatement kBootStatements[] = {
    {CommandType::SET_BOOT_VOLUME_PRIMARY, true},
    {CommandType::SET_BOOT_VOLUME_SECONDARY, false},
};

struct KeyStatement {
    CommandType::eCommand kind;
    const char* operation;
    const char* argument;
    const char* failure;
};

constexpr KeyStatement kKeyOption = {CommandType::ENCRYPTION_VOLATILE_KEYS,
                                     OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, ATTR_NAME_VOLATILE_KEY,
                                     ". The Encryption Volatile Key command has failed. "};
constexpr KeyStatement kKeyAction = {CommandType::ENCRYPTION_VOLATILE_KEY_ACTION,
                                     OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION, ATTR_NAME_VOLATILE_KEY_ACTION,
                                     ". The Encryption Volatile Key Action command has failed. "};

constexpr Step kManageAccelerator = {
    OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, {CError::CommandFailed}, {CError::CommandFailed, {", ", "."}}};

DetailReport reporterOf(const KeyStatement& row, CError& errors)
{
    return [&row, &errors](const std::string& detail) {
        errors.addError(CError::InvalidCommand, followedByDetail(row.failure, detail));
    };
}

bool applyKeyStatement(const KeyStatement& row, const Section& section, const Core::DevicePtr& logicalDrive,
                       CError& errors)
{
    const CommandType* statement = section.findStatement(row.kind);
    if (!statement)
        return true;
    return runOperation(logicalDrive, row.operation, row.argument, statement->m_text, statement, errors,
                        reporterOf(row, errors)) &&
           rediscover(section.device(), errors);
}

void reportKeyStatementRefused(const KeyStatement& row, const Section& section, const Core::FilterReturn& judged,
                               CError& errors)
{
    // As the run reports an operation refused for what could not be read.
    if (judged.GetUnavailableReason() == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN) {
        reportUnseen(errors);
        return;
    }
    if (const CommandType* statement = section.findStatement(row.kind))
        (void)judgeOperation(judged, row.argument, statement->m_text, statement, errors,
                             reporterOf(row, errors)); // reports the refusal
}

} // namespace

bool applyArrayAccelerator(const Core::DevicePtr& controller, const Core::DevicePtr& logicalDrive,
                           const std::string& accelerator, CError& errors)
{
    const bool turnsOff = accelerator == ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED;
    const bool isOffered = controller->HasOperation(kManageAccelerator.operation);
    // A controller that lets no caller choose a cache leaves a logical drive without one as asked, but not one whose
    // cache is on, as where an SSD cache serves every logical drive.
    if (!isOffered && turnsOff &&
        !logicalDrive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
        return true;

    // Where the controller's reading could not tell whether it offers a choice of cache, none is judged.
    if (!isOffered && !checkRefusalReadable(controller, kManageAccelerator.operation, errors))
        return false;
    const std::string number = logicalDrive->GetValueFor(ATTR_NAME_DRIVE_NUMBER);
    if (!isOffered || number.empty() || !logicalDrive->HasOperation(OPERATION_READ_LOGICAL_DRIVE_INFO)) {
        errors.addWarning(CError::CannotSetCacheModule,
                          ", Logical Drive = " + (number.empty() ? "Unknown" : toOneBasedText(number)));
        return true;
    }
    if (!turnsOff && accelerator != ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED) {
        errors.addError(CError::InvalidOption, ", Invalid array accelerator argument.");
        return false;
    }

    const auto action = turnsOff ? Core::DeviceOperation::RELATIVE_REMOVE : Core::DeviceOperation::RELATIVE_ADD;
    const std::string id = logicalDrive->GetValueFor(ATTR_NAME_UNIQUE_ID);
    if (!kManageAccelerator.run(controller, {{ATTR_NAME_UNIQUE_ID, id, action}}, errors) ||
        !reread(controller, errors) || !reread(logicalDrive, errors))
        return false;

    // The controller passes over a logical drive whose cache it does not let a caller choose, such as one on the SSD
    // bypass path, and reports success.
    const char* other = turnsOff ? ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED : ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED;
    if (logicalDrive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, other))
        errors.addWarning(CError::CannotSetCacheModule, ", Logical Drive = " + toOneBasedText(number));
    return true;
}

bool applyVolatileKeys(const Section& section, const Core::DevicePtr& logicalDrive, CError& errors)
{
    for (const BootStatement& row : kBootStatements) {
        if (section.has(row.kind) && !setLogicalDriveBootVolume(logicalDrive, row.isPrimary, errors))
            return false;
    }
    return setVolatileKeyOption(section, logicalDrive, errors) &&
           applyKeyStatement(kKeyAction, section, logicalDrive, errors);
}

bool setVolatileKeyOption(const Section& section, const Core::DevicePtr& logicalDrive, CError& errors)
{
    return applyKeyStatement(kKeyOption, section, logicalDrive, errors);
}

void reportVolatileKeyOptionRefused(const Section& section, const Core::FilterReturn& judged, CError& errors)
{
    reportKeyStatementRefused(kKeyOption, section, judged, errors);
}

void reportVolatileKeyActionRefused(const Section& section, const Core::FilterReturn& judged, CError& errors)
{
    reportKeyStatementRefused(kKeyAction, section, judged, errors);
}
