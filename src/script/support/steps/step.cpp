#include "script/support/steps/step.h"

#include "common/text.h"
#include "core/device.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/encryption/drives/rekey.h"
#include "operations/encryption/setup/foreign_key.h"
#include "operations/encryption/setup/return_to_factory.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "os/senders.h"
#include "schema/controller/array_controller.h"
#include "script/language/statement.h"
#include "script/support/controller_settings.h"
#include "script/support/seen_sources.h"
#include "strings/display_value.h"

using namespace Interface::Vocabulary;

namespace {

/// `reasonKey` is null when there is no reason.
std::string word(const Wording& wording, const std::string* reasonKey)
{
    using enum Wording::Reason;

    // A reason sentence opens with its own full stop, which takes the place of the mark that closes the prefix, and
    // ends with one, which the suffix does not repeat, also where a blank follows it.
    const auto around = [&](const std::string& text) {
        std::string_view prefix = wording.prefix;
        std::string_view suffix = wording.suffix;
        if (text.starts_with('.')) {
            prefix = prefix.substr(0, prefix.find_last_not_of(' ') + 1);
            if (prefix.ends_with(',') || prefix.ends_with('.') || prefix.ends_with(':'))
                prefix.remove_suffix(1);
        }
        const std::size_t end = text.find_last_not_of(' ');
        if (suffix.starts_with('.') && end != std::string::npos && text[end] == '.')
            suffix.remove_prefix(1);
        return std::string(prefix).append(text).append(suffix);
    };
    switch (wording.reason) {
    case Sentence:
        break;
    case SentenceOrBlank:
        return around(CError::getReasonText(reasonKey ? *reasonKey : ""));
    case DisplayText:
        return reasonKey ? around(reasonInWords(*reasonKey)) : std::string(wording.fallback);
    case LeftOut:
        return std::string(wording.fallback);
    }
    return reasonKey ? around(CError::getReasonText(*reasonKey)) : std::string(wording.fallback);
}

std::string commandText(const std::string& argument, const std::string& value, const CommandType* statement)
{
    if (!statement)
        return argument + "=" + value;

    // An option word has been replaced by a term that would mean nothing to the user, and so may a value that the
    // caller made of the statement's (a size of the split cache from WRITECACHE): the statement says what was asked.
    const bool showsValue = statement->m_valueType != CommandType::OPTION_VALUE && !statement->m_isSecret;
    return std::string(statement->m_keyword) + (showsValue ? "=" + statement->shown(statement->m_text) : "");
}

/// `reasonKey` is null when the device lists no reason.
std::string notAvailable(const std::string& command, const std::string* reasonKey)
{
    const std::string text = " Command \"" + command + "\" is not available.";
    return word({.prefix = text, .fallback = text}, reasonKey);
}

/// Stands in for the reason of a failure that has none.
std::string originOf(const std::string& command, const CommandType* statement)
{
    if (!statement)
        return ", command \"" + command + "\"";
    return ", command \"" + std::string(statement->m_keyword) + "= " + statement->printableValue() + "\", line " +
           std::to_string(statement->m_line) + ".";
}

/// How a run names its operation where it is refused or fails without a reason.
struct CommandNaming {
    std::string command; ///< Between the quotation marks of a refusal.
    std::string origin;  ///< In place of the reason of a failure that has none.
};

CommandNaming namingOf(const std::string& argument, const std::string& value, const CommandType* statement)
{
    std::string command = commandText(argument, value, statement);
    std::string origin = originOf(command, statement);
    return {std::move(command), std::move(origin)};
}

std::string failedText(const Core::OperationReturn& result, const CommandNaming& naming)
{
    return getFailureReasonText({".  ", ".", naming.origin}, result);
}

bool judgeNamed(const Core::FilterReturn& judged, const CommandNaming& naming, CError& errors,
                const DetailReport& report, const Core::OperationReturn& write)
{
    if (!judged) {
        const std::string reason = judged.GetUnavailableReason();
        if (reason == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
            reportUnseen(errors);
        else
            report(notAvailable(naming.command, reasonOrNone(reason)));
        return false;
    }
    if (!write)
        report(failedText(write, naming));
    return write.IsSuccess();
}

/// The array that a refusal for what could not be read concerns. A controller's refusal may stand for one of its
/// arrays, whose transforming state could not be read.
std::string namingUnread(const Core::DevicePtr& device)
{
    const std::string array = namingArray(device);
    return array.empty() ? namingArrayOfUnknownState(device) : array;
}

} // namespace

bool isRefusedUnread(const Core::DevicePtr& device, std::string_view operationName)
{
    if (!device || !device->HasUnavailableOperation(operationName))
        return false;
    if (Core::isRefusedAsUnread(*device, operationName))
        return true;
    const Core::DevicePtr array = Core::findAncestor(*device, ATTR_VALUE_TYPE_ARRAY);
    return array && !isArrayStateRead(*array);
}

namespace {

struct ActiveRehearsal {
    Rehearsal* current = nullptr;
};

/// The operation's own rule, where it can tell without sending: the trial sends nothing that the run would not send at
/// this point, so a rule that would ask the controller is held back and its answer is not known.
std::optional<Core::FilterReturn> ruleVerdictOf(const Core::DevicePtr& device, const Core::DeviceOperation& prototype)
{
    const Core::SysMod::SendHold hold;
    Core::FilterReturn judged = prototype.availability(*device);
    if (hold.heldBack())
        return std::nullopt;
    return judged;
}

/// What the tree says of the operation where it lists it, for the operation's own rule may ask the controller; else
/// that rule.
std::optional<Core::FilterReturn> verdictOf(const Core::DevicePtr& device, const Core::DeviceOperation& prototype)
{
    if (device->HasOperation(prototype.name()))
        return Core::available();
    if (const auto refusal = device->GetUnavailableOperation(prototype.name()))
        return Core::unavailable(refusal->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON));
    return ruleVerdictOf(device, prototype);
}

} // namespace

Rehearsal::Rehearsal(ReasonTest holds) : m_holds(holds)
{
    Core::processState<ActiveRehearsal>().current = this;
}

Rehearsal::~Rehearsal()
{
    Core::processState<ActiveRehearsal>().current = nullptr;
}

Rehearsal* Rehearsal::current()
{
    return Core::processState<ActiveRehearsal>().current;
}

std::optional<Core::FilterReturn> Rehearsal::judge(const Core::DevicePtr& device, std::string_view operationName)
{
    const Core::OperationPtr prototype = prototypeOf(operationName);
    if (isOver() || !device || !device->IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER) || !prototype) {
        end();
        return std::nullopt;
    }
    if (m_isCleared && isJudgedOnLogicalDrives(operationName)) {
        // A clearing leaves none of the logical drives that the tree shows: what it is judged on is what the trial
        // takes the controller to be, so its refusal holds.
        if (hasSent() && !m_knowsOutcome)
            return Core::available();
        return judgeWhereCleared(device, operationName);
    }
    if (m_gainsEncrypted && operationName == OPERATION_WRITE_SET_ENCRYPTION_REKEY &&
        !Operations::hasEncryptedLogicalDrive(*device)) {
        // The tree shows none of the encrypted logical drives that the rekey will find; those that the automatic
        // configuration has just made are whole, so the controller's own state alone can refuse it.
        if (hasSent() && !m_knowsOutcome)
            return Core::available();
        return Operations::WriteSetEncryptionRekey::judgeControllerWithLogicalDrivesMade(
            dynamic_cast<Schema::ArrayController&>(*device), true);
    }
    if (hasSent()) {
        // The tree lists what the controller offered before; the rule judges it as what was sent leaves it.
        std::optional<Core::FilterReturn> judged = m_knowsOutcome ? ruleVerdictOf(device, *prototype) : std::nullopt;
        if (judged && !*judged && m_holds(judged->GetUnavailableReason()))
            return judged;
        return Core::available(); // taken to be offered, for what was sent may have changed it
    }
    std::optional<Core::FilterReturn> judged = verdictOf(device, *prototype);
    // A rule that would ask the controller is taken to offer the step: where the controller refuses it, the run fails
    // there, and where it offers it, what follows finds what the step leaves.
    if (!judged)
        return Core::available();
    if (!*judged && !m_holds(judged->GetUnavailableReason())) {
        end();
        return std::nullopt;
    }
    return judged;
}

bool Rehearsal::isJudgedOnLogicalDrives(std::string_view operationName)
{
    return operationName == OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE ||
           operationName == OPERATION_WRITE_SET_ENCRYPTION_REKEY ||
           operationName == OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT;
}

Core::FilterReturn Rehearsal::judgeWhereCleared(const Core::DevicePtr& device, std::string_view operationName) const
{
    auto& controller = dynamic_cast<Schema::ArrayController&>(*device);
    // The logical drives that the run makes have their keys, so none waits for a foreign one.
    if (operationName == OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT)
        return Operations::WriteSetEncryptionForeignLocalKeyImport::judgeControllerWithoutLogicalDrives(controller);
    // Where whether one of them is encrypted is not known, a rekey is judged by what holds with one: whether it finds
    // one is the run's to tell, and it changes nothing that a reading shows either way.
    if (operationName == OPERATION_WRITE_SET_ENCRYPTION_REKEY)
        return Operations::WriteSetEncryptionRekey::judgeControllerWithLogicalDrivesMade(controller,
                                                                                         m_hasEncrypted.value_or(true));
    // Where whether one of them is encrypted is not known, the return is judged by what holds with one: the run would
    // find one after the clearing, and a return that it refuses there leaves nothing of what was cleared.
    return Operations::WriteSetEncryptionReturnToFactory::judgeController(
        controller, controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
        oneButtonModeOf(controller), m_hasEncrypted.value_or(true));
}

Core::OperationReturn Rehearsal::passSend(const Core::DevicePtr& device, std::string_view operationName,
                                          const Step::Arguments& arguments)
{
    m_hasSent = true;
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    if (!m_knowsOutcome || !controller) {
        m_knowsOutcome = false;
        return Core::success();
    }
    // Where the logical drives of a cleared controller may hold an encrypted one, what follows its return to the
    // factory state is not known.
    const std::optional<bool> hasEncrypted = m_isCleared ? std::optional(m_hasEncrypted.value_or(true)) : std::nullopt;
    const std::optional<Core::OperationReturn> outcome =
        m_outcomes.rehearse(*controller, operationName, arguments, hasEncrypted);
    m_knowsOutcome = outcome && outcome->IsSuccess();
    return outcome.value_or(Core::success());
}

std::string getUnavailableReasonText(const Wording& wording, const Core::DevicePtr& device,
                                     std::string_view operationName)
{
    const auto refusal = device ? device->GetUnavailableOperation(operationName) : nullptr;
    if (!refusal)
        return word(wording, nullptr);
    const std::string reason = refusal->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON);
    return word(wording, &reason);
}

std::string wordReason(const Wording& wording, const std::string* reasonKey)
{
    return word(wording, reasonKey);
}

std::string getFailureReasonText(const Wording& wording, const Core::OperationReturn& result)
{
    if (!result.HasAttribute(ATTR_NAME_OPERATION_FAILURE_REASON))
        return word(wording, nullptr);
    const std::string reason = result.GetFailureReason();
    return word(wording, &reason);
}

bool Step::checkAvailable(const Core::DevicePtr& device, CError& errors, const Core::DevicePtr& reasonSource) const
{
    if (Rehearsal* rehearsal = Rehearsal::current())
        return rehearse(*rehearsal, device, errors);
    if (device && device->HasOperation(operation))
        return true;
    const Core::DevicePtr& refusing = reasonSource ? reasonSource : device;
    if (!checkReadable(refusing, errors))
        return false;
    record(unavailable.code, getUnavailableReasonText(unavailable.wording, refusing, operation), errors);
    return false;
}

bool Step::rehearse(Rehearsal& rehearsal, const Core::DevicePtr& device, CError& errors) const
{
    const std::optional<Core::FilterReturn> judged = rehearsal.judge(device, operation);
    if (!judged || *judged)
        return judged.has_value();
    const std::string reason = judged->GetUnavailableReason();
    if (reason == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN) {
        reportRefusedUnread(device, errors); // as the run reports it
        return false;
    }
    reportUnavailable(reasonOrNone(reason), errors);
    return false;
}

void Step::reportRefusedUnread(const Core::DevicePtr& device, CError& errors) const
{
    if (severity == Severity::Warning)
        warnUnseen(errors, namingUnread(device));
    else
        reportUnseen(errors, namingUnread(device));
}

void Step::reportUnavailable(const std::string* reason, CError& errors) const
{
    // A refusal for what could not be read tells nothing of the device's state.
    if (reason && *reason == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN) {
        if (severity == Severity::Warning)
            warnUnseen(errors);
        else
            reportUnseen(errors);
        return;
    }
    record(unavailable.code, word(unavailable.wording, reason), errors);
}

bool Step::checkReadable(const Core::DevicePtr& device, CError& errors) const
{
    if (!isRefusedUnread(device, operation))
        return true;
    reportRefusedUnread(device, errors);
    return false;
}

bool Step::run(const Core::DevicePtr& device, const Arguments& arguments, CError& errors,
               Core::OperationReturn* outcome) const
{
    if (!checkAvailable(device, errors))
        return false;
    Rehearsal* rehearsal = Rehearsal::current();
    // Where a trial is alive, here it would send.
    Core::OperationReturn result = rehearsal ? rehearsal->passSend(device, operation, arguments)
                                             : Core::performByName(*device, operation, arguments);
    if (!result)
        reportFailed(result, errors);
    const bool isDone = result.IsSuccess();
    if (outcome)
        *outcome = std::move(result);
    return isDone;
}

void Step::reportFailed(const Core::OperationReturn& result, CError& errors) const
{
    if (reportFailedRead(result, errors, severity == Severity::Warning))
        return;
    const CError::CommandFailing wording(errors, isFailedCommand(result));
    record(failed.code, getFailureReasonText(failed.wording, result), errors);
}

void Step::record(CError::errorTypes code, std::string detail, CError& errors) const
{
    if (severity == Severity::Warning)
        errors.addWarning(code, std::move(detail));
    else
        errors.addError(code, std::move(detail));
}

bool isFailedCommand(const Core::OperationReturn& result)
{
    return !result &&
           (result.HasAttribute(ATTR_NAME_SCSI_COMMAND_STATUS) || result.HasAttribute(ATTR_NAME_LOW_LEVEL_STATUS));
}

Step::Arguments withoutEmpty(Step::Arguments arguments)
{
    std::erase_if(arguments, [](const auto& argument) { return argument.value.isEmpty(); });
    return arguments;
}

bool checkRefusalReadable(const Core::DevicePtr& device, std::string_view operationName, CError& errors)
{
    if (!isRefusedUnread(device, operationName))
        return true;
    reportUnseen(errors, namingUnread(device));
    return false;
}

namespace {

bool runNamed(const Core::DevicePtr& device, std::string_view operationName, const std::string& argument,
              const std::string& value, const CommandNaming& naming, CError& errors, const DetailReport& report)
{
    if (!device)
        return false;

    if (Rehearsal* rehearsal = Rehearsal::current()) {
        const std::optional<Core::FilterReturn> judged = rehearsal->judge(device, operationName);
        if (judged && *judged) {
            // Here it would send.
            const Core::OperationReturn known =
                rehearsal->passSend(device, operationName, withoutEmpty({{argument, value}}));
            if (!known && !reportFailedRead(known, errors))
                report(failedText(known, naming));
            return known.IsSuccess();
        }
        if (judged && judged->GetUnavailableReason() == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
            reportUnseen(errors, namingUnread(device)); // as the run reports a refusal for what could not be read
        else if (judged)
            (void)judgeNamed(*judged, naming, errors, report, Core::success()); // reports the refusal
        return false;
    }
    if (!device->HasOperation(operationName)) {
        if (checkRefusalReadable(device, operationName, errors)) {
            const auto refusal = device->GetUnavailableOperation(operationName);
            const std::string reason = refusal ? refusal->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON) : "";
            report(notAvailable(naming.command, refusal ? &reason : nullptr));
        }
        return false;
    }

    const Core::OperationReturn result = Core::performByName(*device, operationName, withoutEmpty({{argument, value}}));
    if (!result && !reportFailedRead(result, errors)) {
        const CError::CommandFailing wording(errors, isFailedCommand(result));
        report(failedText(result, naming));
    }
    return result.IsSuccess();
}

} // namespace

bool runOperation(const Core::DevicePtr& device, std::string_view operationName, const std::string& argument,
                  const std::string& value, const CommandType* statement, CError& errors, const DetailReport& report)
{
    return runNamed(device, operationName, argument, value, namingOf(argument, value, statement), errors, report);
}

bool runUnstatedOperation(const Core::DevicePtr& device, std::string_view operationName, const std::string& argument,
                          const std::string& value, std::string_view name, std::string_view place, CError& errors,
                          const DetailReport& report)
{
    const std::string command(name);
    std::string origin = ", command \"" + command + "\"";
    if (!place.empty())
        origin.append(" ").append(place);
    return runNamed(device, operationName, argument, value, {command, origin + "."}, errors, report);
}

std::string getFailedStatementText(const Core::OperationReturn& result, const std::string& command,
                                   const CommandType* statement)
{
    return failedText(result, {command, originOf(command, statement)});
}

std::string reasonInWords(std::string_view reasonKey)
{
    const std::string shown = formatDisplayValue(ATTR_NAME_UNAVAILABLE_REASON, reasonKey);
    return shown != reasonKey ? shown : Trim(CError::reasonKeyToText(reasonKey));
}

std::string followedByDetail(std::string_view sentence, std::string_view detail, const CommandType* lineGiven)
{
    std::string rest(detail.substr(std::min(detail.find_first_not_of(" ,."), detail.size())));
    if (lineGiven) {
        const std::string line = ", line " + std::to_string(lineGiven->m_line);
        if (const std::size_t at = rest.find(line);
            at != std::string::npos && rest.find_first_not_of('.', at + line.size()) == std::string::npos)
            rest.erase(at, line.size());
    }
    if (!rest.empty() && rest.front() >= 'a' && rest.front() <= 'z')
        rest.front() = static_cast<char>(rest.front() - 'a' + 'A');
    return std::string(sentence).append(rest);
}

bool judgeOperation(const Core::FilterReturn& judged, const std::string& argument, const std::string& value,
                    const CommandType* statement, CError& errors, const DetailReport& report,
                    const Core::OperationReturn& write)
{
    return judgeNamed(judged, namingOf(argument, value, statement), errors, report, write);
}
