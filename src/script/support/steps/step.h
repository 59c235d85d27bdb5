#pragma once

// Performing one write operation on behalf of a script, and saying why it could not be done.

#include "core/device_operation.h"
#include "core/operation_return.h"
#include "operations/encryption/shared/assumed_outcomes.h"
#include "script/errors/error_collector.h"

#include <functional>
#include <optional>

struct CommandType;

/// How a reason is set into an error detail.
struct Wording {
    enum class Reason {
        Sentence,        ///< The reason's sentence. Without a reason, the detail is the fallback alone.
        SentenceOrBlank, ///< The reason's sentence, or a blank in its place; the fallback is not used.
        DisplayText,     ///< The reason's display text. Without a reason, the detail is the fallback alone.
        LeftOut,         ///< The detail is the fallback alone, whatever the reason.
    };

    std::string_view prefix;
    std::string_view suffix;
    std::string_view fallback;
    Reason reason = Reason::Sentence;
};

/// The bare reason, or else a full stop.
inline constexpr Wording kReasonOrFullStop = {.fallback = "."};
inline constexpr Wording kReasonAfterColon = {":", "."};

std::string getUnavailableReasonText(const Wording& wording, const Core::DevicePtr& device,
                                     std::string_view operationName);
/// The same for a reason that was judged in place of the tree; null where it lists none.
std::string wordReason(const Wording& wording, const std::string* reasonKey);

/// The reason of a refusal that was judged in place of the tree, where it lists one: an empty reason stands for none.
inline const std::string* reasonOrNone(const std::string& reason)
{
    return reason.empty() ? nullptr : &reason;
}
std::string getFailureReasonText(const Wording& wording, const Core::OperationReturn& result);
/// A reason key of a refusal or a failure in the words of its display text, or else in the generic wording of its key:
/// never the key itself.
std::string reasonInWords(std::string_view reasonKey);

class Rehearsal;

/// An operation, with the reports for its being unavailable and for its failing. A step never reenumerates.
struct Step {
    using Arguments = Core::DeviceOperation::ArgumentList;
    enum class Severity { Error, Warning };

    struct Report {
        CError::errorTypes code;
        Wording wording;
    };

    const char* operation;
    Report unavailable;
    Report failed;
    Severity severity = Severity::Error;

    /// Whether the device offers the operation; if not, reports why. The reason is the one that `reasonSource` lists,
    /// the device's own unless it is given. For a step with checks of its own to make before `run`, and for any code
    /// that asks whether an operation is offered.
    [[nodiscard]] bool checkAvailable(const Core::DevicePtr& device, CError& errors,
                                      const Core::DevicePtr& reasonSource = nullptr) const;

    /// False, after 3002, where the device refuses the operation because what it judges from could not be read. That
    /// says nothing of whether the operation is offered, so the refusal's own reason is not given; it is reported with
    /// the step's severity.
    [[nodiscard]] bool checkReadable(const Core::DevicePtr& device, CError& errors) const;

    /// Reports the operation unavailable for `reason`, as checkAvailable reports a device's refusal; null where the
    /// device lists no reason.
    void reportUnavailable(const std::string* reason, CError& errors) const;
    /// Where the step is refused for what could not be read on `device`: that, as a warning for a step that warns.
    void reportRefusedUnread(const Core::DevicePtr& device, CError& errors) const;

    /// Reports the operation's failure `result`, as run reports it.
    void reportFailed(const Core::OperationReturn& result, CError& errors) const;

    /// Performs the operation if it is available. False after exactly one report. `outcome`, where given, takes what
    /// the operation returned, or what a trial takes it to return; it is left alone where nothing was performed.
    [[nodiscard]] bool run(const Core::DevicePtr& device, const Arguments& arguments, CError& errors,
                           Core::OperationReturn* outcome = nullptr) const;

private:
    bool rehearse(Rehearsal& rehearsal, const Core::DevicePtr& device, CError& errors) const;
    void record(CError::errorTypes code, std::string detail, CError& errors) const;
};

/// Judges a chain of steps before anything is sent, each as it would be run on the device as it stands: the operation's
/// own availability is asked, not the tree, whose write operations may not have been filtered yet. A step whose
/// operation is refused reports that as the run would, where `holds` says that the reason holds for the device that
/// the trial means, and the chain goes on as the run's would, for nothing has changed. A refusal whose reason does not
/// hold ends the trial: from there every step stops without a report, and the rest is left to the run. A step that
/// would send is taken to succeed, for where it fails the run fails with it. Where its operation says what its success
/// leaves, the later steps are judged by their operations' own rules on the controller as it is taken to be then, and
/// a refusal whose reason holds is reported; a rule that would have to ask the controller, and any step after one
/// whose outcome is not known, is taken to be offered and to succeed, and only the checks of its own values, which
/// hold whatever was sent, are made and reported. The controller is put back as it was read when the trial ends.
/// While none is alive, steps run as ever. One at a time.
class Rehearsal {
public:
    using ReasonTest = bool (*)(std::string_view reason);

    explicit Rehearsal(ReasonTest holds);
    ~Rehearsal();
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    /// The one alive, or null.
    static Rehearsal* current();

    /// Leaves the rest of the chain to the run.
    void end() { m_isOver = true; }
    /// Whether the trial has ended, and a step must stop here without a report.
    bool isOver() const { return m_isOver; }
    /// Where a step would send: it is taken to succeed, leaving the controller as the operation's own rehearsal has
    /// it, where that tells the outcome; a failure that needs no answer of the controller is returned, to be reported
    /// as the run reports it.
    [[nodiscard]] Core::OperationReturn passSend(const Core::DevicePtr& device, std::string_view operationName,
                                                 const Step::Arguments& arguments);
    /// Where an earlier chain for the device would have sent: what it left is not known here, so every step is taken
    /// to be offered and to succeed, and only the checks of its own values are made.
    void passEarlierSend()
    {
        m_hasSent = true;
        m_knowsOutcome = false;
    }
    /// Whether a step would have sent, so that a check that turns on the device's state must pass without a report.
    bool hasSent() const { return m_hasSent; }
    /// Where -reset clears the controller, whose logical drives are then not those of its tree but those that the
    /// earlier blocks make: whether one of those is encrypted, or nothing where that is not known. The return to the
    /// factory state, a rekey and a master key import, whose availability turns on them, are judged on them from here.
    void takeLogicalDrivesAsCleared(std::optional<bool> hasEncrypted)
    {
        m_isCleared = true;
        m_hasEncrypted = hasEncrypted;
    }
    /// Where -reset clears the controller, an express set-up that encodes encrypts those of the logical drives that
    /// the earlier blocks make that it can: whether one of them is encrypted is not known from here, where it was not.
    void takeLogicalDrivesAsEncoded()
    {
        if (m_hasEncrypted != true)
            m_hasEncrypted.reset();
    }
    /// Where -reset keeps the controller, and the automatic configuration of the earlier blocks has added logical
    /// drives that its tree does not show, encrypted ones among them: a rekey, whose availability turns on them, finds
    /// those where the tree shows no encrypted one of its own.
    void takeGainedEncryptedLogicalDrives() { m_gainsEncrypted = true; }
    /// Whether every step that would have sent left the controller as its operation says.
    bool knowsOutcome() const { return m_knowsOutcome; }
    /// The availability of the controller operation on the device, to be reported as the run would; nothing where the
    /// trial has ended or ends here, and for any other device.
    std::optional<Core::FilterReturn> judge(const Core::DevicePtr& device, std::string_view operationName);

private:
    ReasonTest m_holds;
    bool m_isOver = false;
    bool m_hasSent = false;
    /// Whether every step that would have sent left the controller as its operation says, so that the operations'
    /// own rules can judge what follows from the controller as it is taken to be.
    bool m_knowsOutcome = true;
    bool m_isCleared = false;
    std::optional<bool> m_hasEncrypted;
    bool m_gainsEncrypted = false;
    Operations::AssumedOutcomes m_outcomes;
    /// Whether the operation's availability turns on the controller's logical drives: the return to the factory
    /// state, a rekey and a foreign master key import.
    static bool isJudgedOnLogicalDrives(std::string_view operationName);
    /// Such an operation on the controller, an array controller, as the clearing and the logical drives that the
    /// earlier blocks make leave it.
    Core::FilterReturn judgeWhereCleared(const Core::DevicePtr& device, std::string_view operationName) const;
};

/// Whether the device refuses the operation because what its filter judges from could not be read: the reason that a
/// filter gives for that, or any refusal of an array whose state could not be read (whose status is none of its own),
/// or of a logical drive in one.
bool isRefusedUnread(const Core::DevicePtr& device, std::string_view operationName);

/// Whether the operation failed because a command that it sent to a device failed.
bool isFailedCommand(const Core::OperationReturn& result);

/// The arguments that have a value.
Step::Arguments withoutEmpty(Step::Arguments arguments);

/// False, after 3002, where the device refuses the operation because what it judges from could not be read; the
/// detail names the array that could not be read, where the refusal concerns one. Every refusal that the tool reports
/// is first asked this, for such a refusal says nothing of whether the operation is offered.
[[nodiscard]] bool checkRefusalReadable(const Core::DevicePtr& device, std::string_view operationName, CError& errors);

/// Takes the detail of an operation that was not done, to report it under a code of the caller's own.
using DetailReport = std::function<void(std::string detail)>;

/// Performs an operation with one argument, or with none if `value` is empty. On false it has reported once: a refusal
/// for what could not be read as checkRefusalReadable does, a failure that the operation marks as a failed read as
/// reportFailedRead does (an error, as that refusal is), and any other refusal or failure through `report`, with a
/// detail that says why. A null device reports nothing.
///
/// `statement` is where the value comes from, or null. Pass it whenever the value may be a secret, which then stays out
/// of the detail.
/// The detail of a run that failed: its reason, or else the command that failed, named by the statement that asked
/// for it where there is one (as written, with its line), and else by `command`.
std::string getFailedStatementText(const Core::OperationReturn& result, const std::string& command,
                                   const CommandType* statement);

/// `sentence`, a text of the caller's own that ends a sentence (". The LATENCY command has failed. "), followed by the
/// detail that runOperation reported, as a sentence of its own: without the marks and blanks that open it, and with a
/// capital. Where the caller's text names the statement's line already, as a line warning does, `lineGiven` is that
/// statement, and the detail does not name the line again.
std::string followedByDetail(std::string_view sentence, std::string_view detail,
                             const CommandType* lineGiven = nullptr);

[[nodiscard]] bool runOperation(const Core::DevicePtr& device, std::string_view operationName,
                                const std::string& argument, const std::string& value, const CommandType* statement,
                                CError& errors, const DetailReport& report);

/// As runOperation, for an operation that no statement of the script asks for: `name`, in the user's words (an option
/// of the command line), stands where runOperation would name a statement, and the detail of a failure without a reason
/// is ", command "name"." with `place`, where it is not empty, before the full stop; no internal name of the argument
/// reaches it.
[[nodiscard]] bool runUnstatedOperation(const Core::DevicePtr& device, std::string_view operationName,
                                        const std::string& argument, const std::string& value, std::string_view name,
                                        std::string_view place, CError& errors, const DetailReport& report);

/// Reports, as runOperation reports an operation that the device does not offer, the refusal of an operation that is
/// judged otherwise than by the tree, as a trial before a change judges it; nothing is sent. A refusal for what could
/// not be read goes into `errors` as reportUnseen reports it. Where it is not refused, `write` is what the trial knows
/// the operation itself would return, reported as runOperation reports a failure. True where neither refuses.
[[nodiscard]] bool judgeOperation(const Core::FilterReturn& judged, const std::string& argument,
                                  const std::string& value, const CommandType* statement, CError& errors,
                                  const DetailReport& report, const Core::OperationReturn& write = Core::success());
