#pragma once

#include "schema/visitors.h"
#include "script/actioneers/sections.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// What the blocks for a controller before one leave of its encryption, as the trial of -reset follows them.
struct EncryptionSoFar {
    /// As the tree shows it: no earlier block's encryption step sends anything.
    bool isAsItStands = true;
    /// Whether the controller has a crypto officer; nothing where the earlier blocks do not tell.
    std::optional<bool> isSetUp;
    /// Whether earlier blocks make logical drives, which a rekey and a master key import may act on.
    bool holdsLogicalDrives = false;
    /// Whether one of those is encrypted; nothing where that is not known.
    std::optional<bool> holdsEncryptedLogicalDrive;
    /// Whether the logical drives that earlier blocks make hold an encrypted one; nothing where that is not known.
    std::optional<bool> makesEncryptedLogicalDrive() const
    {
        return holdsLogicalDrives ? holdsEncryptedLogicalDrive : std::optional(false);
    }
    /// Whether the controller encrypts, as the tree shows it or the earlier blocks leave it; nothing where they do not
    /// tell.
    std::optional<bool> isEncrypting;
    /// Whether a login that an earlier block's step made stands: a login or a first set-up makes one, and only a
    /// return to the factory state or an express set-up ends it.
    bool isLoggedIn = false;
    /// Whether the controller is in express mode, as the tree shows it or an earlier block's express set-up leaves it;
    /// only a return to the factory state ends it. Nothing where the reading could not tell it.
    std::optional<bool> isExpress = false;
    /// The key manager mode that the controller keeps, as the tree shows it or an earlier block's set-up chooses it;
    /// nothing where that is not known, or the controller is not set up.
    std::optional<std::string> keyManager;
    /// The earlier blocks' encryption steps, in order, as they were judged: a later block's is judged after them in
    /// one rehearsal, so that it finds what they are taken to leave. Empty where one of them was not so judged.
    struct EarlierStep {
        const Section* block;
        bool isSetUp;
        bool isLoggedIn;
        /// As the step was rehearsed: after an earlier block's statement that would be sent, with the key manager
        /// that the blocks before it left.
        bool isAfterSent = false;
        std::optional<std::string> keptKeyManager;
        /// Whether the logical drives that the blocks before it make hold an encrypted one, where that is known.
        std::optional<bool> hasEncrypted;
        /// Whether the blocks before it make logical drives.
        bool holdsLogicalDrives = true;
    };
    std::vector<EarlierStep> earlierSteps;
    bool isEachStepKnown = true;
};

/// Judges the block's encryption step as it would find the controller once -reset has cleared it and the blocks before
/// have run, as `soFar` tells, and takes the block into `soFar`; reports as the step would, and sends nothing. The
/// clearing leaves the controller's encryption state as the tree shows it, so while no block has changed it the
/// statements are judged by the tree in the step's order, with its own checks, up to the first that would be sent:
/// from there, and in every block after one that would send, what each finds turns on what the earlier ones did, and
/// the rest is left to the run but for the checks of their own values. Refusals that turn on the logical drives, the
/// return to the factory state and an express set-up that encodes are also left to the run. Then the statements that
/// act on the controller's logical drives, as the earlier blocks leave them: a change that turns encryption off, which
/// fails while an encrypted one is online; a rekey, which a controller without an encrypted one refuses; and a master
/// key import, which a controller refuses where none waits for its key, as none of those that the run makes does; and
/// before them a first set-up that lacks a value, where it is known to be one. The other statements before them are
/// taken to succeed. `isLoggedIn` says that the block's login has been made already. False where the step would fail.
[[nodiscard]] bool judgeEncryptionWithoutLogicalDrives(const Section& block, bool isLoggedIn, EncryptionSoFar& soFar,
                                                       CError& errors);

/// Judges the block's encryption step on a controller that -reset does not clear, which keeps what the tree shows, as
/// the blocks before leave it, in the step's order as judgeEncryptionWithoutLogicalDrives does: by the tree up to the
/// first statement that would be sent, and from there by the checks of their own values alone. Takes the block into
/// `soFar`; reports as the step would, and sends nothing. `isLoggedIn` says that the block's login has been made
/// already. False where the step would fail.
[[nodiscard]] bool judgeEncryptionAsItStands(const Section& block, bool isLoggedIn, EncryptionSoFar& soFar,
                                             CError& errors);

/// Calls `judge` on the block's controller as the encryption steps of the blocks so far, the block's own among them,
/// leave it, where their operations tell that: the steps are rehearsed again in order, without their reports, and the
/// controller is put back as it was read once `judge` returns. `judge` must not read the controller again, and nothing
/// that it would send is sent: a rule that would ask the controller, as of the rights of the role that is logged in,
/// is held back, and `judge` tells by a hold of its own where what it judged rests on such an answer. `isCleared` says
/// that -reset clears the controller. False, and nothing is judged, where what they leave is not known: a step was not
/// rehearsed, or one reports, ends the rehearsal or sends what its operation does not tell the outcome of.
bool judgeAsEncryptionStepsLeaveIt(const Section& block, const EncryptionSoFar& soFar, bool isCleared,
                                   const std::function<void(Schema::ArrayController&)>& judge, CError& errors);

/// Has the block's controller answer its role table, where it has not since the last request of the encryption
/// service, before a judgement that turns on the rights of a role: the steps that judgeAsEncryptionStepsLeaveIt
/// rehearses change those rights only where they forget that answer, and elsewhere it stands as the run will find it.
/// A read that fails is kept, and the judgement finds the table unread; false then.
bool answerRoleTable(const Section& block);

/// While it lives, the block's controller is locked as the encryption steps of the blocks so far leave it, where their
/// operations tell that (see judgeAsEncryptionStepsLeaveIt): a removed boot password or a return to the factory state
/// ends the lock for want of the boot password, and turning encryption off ends the lockout of encryption that makes no
/// new volumes. So what the trial judges of the arrays, logical drives and settings that follow is judged on the
/// controller as the run finds it. Only a lock that they end is taken, for what ends one is known without the
/// controller; where what they leave is not known, the lock stays as the tree shows it. Put back as read when this
/// ends, and while judgeAsEncryptionStepsLeaveIt rehearses the steps again from the tree. One at a time.
class LockAsEncryptionStepsLeaveIt {
public:
    LockAsEncryptionStepsLeaveIt(const Section& block, const EncryptionSoFar& soFar, bool isCleared, CError& errors);
    ~LockAsEncryptionStepsLeaveIt();
    LockAsEncryptionStepsLeaveIt(const LockAsEncryptionStepsLeaveIt&) = delete;
    LockAsEncryptionStepsLeaveIt& operator=(const LockAsEncryptionStepsLeaveIt&) = delete;

    /// Whether the lock is as the run finds it: the tree's, where no step sends, or as the steps leave it, where their
    /// operations tell. Where it is not, the lock stays as read, and only the controller can tell what they leave.
    bool isKnown() const { return m_isKnown; }

    /// The one alive, or null.
    static LockAsEncryptionStepsLeaveIt* current();
    /// Puts the lifted flags back as read, or lifts them again.
    void putBack();
    void lift();

private:
    Core::DevicePtr m_controller;
    /// The flags that were lifted, with their values as read.
    std::vector<std::pair<std::string, std::string>> m_lifted;
    bool m_isKnown = true;
};

/// Judges the block's login where the blocks before leave one standing, or leave the controller in express mode, as
/// `soFar` tells: the controller takes no login then. Reports as the step would, and sends nothing; false where it
/// would fail.
[[nodiscard]] bool judgeLoginAgain(const Section& block, const EncryptionSoFar& soFar, CError& errors);

/// Judges what the block's encryption step checks before its login, where the controller is set up, the block neither
/// returns it to the factory state nor sets it up in express mode, and the key manager that the earlier blocks leave
/// (`soFar`, the tree where they send nothing) is known: that it names no other. Reports as the step would, and sends
/// nothing; false where it would fail. A login that -reset makes before the clearing, or one that a standing login
/// refuses, comes after it, as in the run.
[[nodiscard]] bool judgeBeforeLogin(const Section& block, const EncryptionSoFar& soFar, CError& errors);

/// Takes into `soFar` what the block's encryption step, which does not fail, leaves of the controller's set-up and of
/// the login that stands.
void followSetUpAndLogin(const Section& block, EncryptionSoFar& soFar);

/// While one lives, the trial of -reset gives the boot passwords of the blocks named, which -reset gives before its
/// clearing, where its judgement of each block's encryption step comes to them: once what comes before one in the step
/// has been judged to pass, on the controller as the blocks before leave it, and to leave the lock standing, the
/// controller is asked for it, and what follows is judged on the controller as it then is. So a boot password that the
/// controller does not take ends the trial where it ends the run on a blank twin, after what the run reports and goes
/// on after, and before anything that the trial would refuse after it. Where the judgement cannot tell that the lock
/// stands there, the password is left to the clearing, as without one. One at a time.
class BootPasswordsWhereJudged {
public:
    /// Gives the block's boot password as the run comes to it, after the rediscovery before the block, with
    /// unlockController; false after a report.
    using Give = std::function<bool(const Section& block)>;

    BootPasswordsWhereJudged(std::vector<const Section*> blocks, Give give);
    ~BootPasswordsWhereJudged();
    BootPasswordsWhereJudged(const BootPasswordsWhereJudged&) = delete;
    BootPasswordsWhereJudged& operator=(const BootPasswordsWhereJudged&) = delete;

    /// The one alive, or null.
    static BootPasswordsWhereJudged* current();
    /// Takes the block off the list: true where it was on it, so that its password is weighed once.
    bool take(const Section& block);
    bool give(const Section& block) const { return m_give(block); }

private:
    std::vector<const Section*> m_blocks;
    Give m_give;
};
