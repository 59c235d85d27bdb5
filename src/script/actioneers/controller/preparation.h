#pragma once

// The controller statements that must take effect before any array is touched.

#include "script/actioneers/controller/encryption_statements.h"
#include "script/actioneers/controller/encryption_trial.h"
#include "script/actioneers/sections.h"

#include <optional>

class Command;

/// What resetForBlock has sent of the block's encryption step before the clearing, which configureEncryption then
/// does not send again.
struct SentBeforeClearing {
    bool isLoggedIn = false;
    bool isUnlocked = false;
};

/// Clears what the block asks to have cleared, brings encryption into the state that it describes, and then sets the
/// controller's modes and flashes its firmware. False after an error that makes it unsafe to go on to the arrays;
/// a failed HBAMODE or FIRMWARE is reported, but is not such an error. `sent` says what resetForBlock has sent already.
[[nodiscard]] bool configureEncryption(const Section& block, const Command& script, CError& errors,
                                       const SentBeforeClearing& sent = {});

/// Whether the block's step clears the controller by the block's own clearing of the configuration.
bool clearsByStatement(const Section& block);

/// The clearing of -reset. Where the block's login is the first thing that configureEncryption would send, it is
/// made before, and so is the unlocking by its boot password where nothing else comes before it, so that a password
/// that the controller does not take ends the run with nothing lost; `sent` then says so. `isLoginMade` says that the
/// trial of -reset has made that login already, and judged what it lets the block do. False after an error.
[[nodiscard]] bool resetForBlock(const Section& block, const Command& script, SentBeforeClearing& sent, CError& errors,
                                 bool isLoginMade = false, bool isUnlockMade = false);

/// The unlocking by the block's boot password that resetForBlock makes before it clears, where the trial of -reset
/// comes to it and the block's login, if any, is made. False after a report, which the warning of a rekey that the step
/// gives first then precedes.
[[nodiscard]] bool unlockBeforeClearing(const Section& block, const Command& script, CError& errors);

/// Whether the controller encrypts once the block's encryption step has run, where it did as `wasEncrypting` says
/// before; nothing where the tree and the block do not tell (an express set-up). A return to the factory state, which
/// comes first, turns encryption off.
std::optional<bool> encryptsAfter(const Section& block, bool wasEncrypting);
/// Whether the block's express set-up encodes the logical drives that the controller holds.
bool encodesLogicalDrives(const Section& block);

/// Whether resetForBlock makes the block's login before it clears: the step, walked in its own order, sends or
/// refuses nothing before it.
bool logsInBeforeClearing(const Section& block);
/// Whether configureEncryption makes the block's login before the block's own clearing, as resetForBlock makes it
/// before that of -reset: the block clears by statement, the controller does not refuse that before it sends, and
/// the login is the first thing that the step sends after it.
bool logsInBeforeItsOwnClearing(const Section& block);
/// Whether configureEncryption unlocks the controller by the block's boot password before the block's own clearing,
/// after that login: the unlocking is, but for it, the first thing that the step sends after the clearing.
bool unlocksBeforeItsOwnClearing(const Section& block);

/// Whether resetForBlock unlocks the controller by the block's boot password before it clears, after the login that it
/// makes first: the controller is locked, and the block gives one.
bool unlocksBeforeClearing(const Section& block);

/// Whether that unlocking is, but for that login, the first thing that the step, walked in its own order, sends or
/// refuses: the trial of -reset can then give it where it comes to the block, before it judges what follows.
bool unlocksFirst(const Section& block);

/// The part of resetForBlock before the clearing, where the block logs in before it: the login, and the judgement of
/// what it lets the block do, on the controller as the clearing leaves it or, where `isCleared` is false, as it stands,
/// for the run makes the same login first on one that it does not clear. `unlocks` has the block's boot password given
/// after the login, as resetForBlock gives it, before that judgement. False after an error.
[[nodiscard]] bool logInBeforeClearing(const Section& block, const Command& script, bool isCleared, CError& errors,
                                       bool unlocks = false);

/// What the blocks for a controller before one leave of it, as the trial of -reset follows them. A block that no
/// earlier one precedes takes the rest from the tree.
struct PreparationSoFar {
    /// Whether -reset clears the controller; one that it does not clear keeps what it holds.
    bool isCleared = true;
    /// Whether the clearing is that of -reset, whose trial makes the first block's login before it, where nothing else
    /// of the step comes first; the step makes the login before a block's own clearing, and judges it there.
    bool isClearedByReset = true;
    /// Whether it holds logical drives: those that it keeps, or that earlier blocks make, as far as no block has
    /// cleared them since.
    bool holdsLogicalDrives = false;
    bool isFirstBlock = true;
    /// Whether the trial has made the first block's login on a controller that it does not clear, and judged what the
    /// login lets the block do.
    bool isLoggedInByTrial = false;
    /// Whether the trial has made the first block's login, on any controller, and judged what it lets the block do.
    bool isLoginJudged = false;
    EncryptionSoFar encryption;
    /// Whether a block has locked or unlocked the firmware.
    bool locksFirmware = false;
};

/// What the block's HBA mode statement does, as the trial judges it.
struct HbaModeOutcome {
    /// The controller will be in HBA mode from the step on.
    bool isSet = false;
    /// The controller refuses the statement, and stays in the mode that it is in.
    bool isRefused = false;
};

/// Judges the block's preparation step as it would find the controller once -reset has cleared it (where it does) and
/// the blocks before have run, of what the tree and `soFar` tell, takes the block into `soFar`, and reports what the
/// step would report; nothing is sent. Judged are the encryption statements, on a cleared controller as it is left and
/// on one that is not as it stands (where the first block's login is not made before the clearing, for resetForBlock
/// then judges them after it), a login while an earlier block's stands, and on any controller the
/// HBA mode and the firmware flash, whose failures the run goes on after but which leave the script undone. What the
/// blocks' encryption statements change of what these turn on is judged as they leave it; where that cannot be told,
/// the HBA mode is left to the run and the flash is judged by its file alone. `hbaMode` says what the HBA mode
/// statement does. The HBA mode and the flash are reported as the run reports them, and the trial
/// goes on after them as the run does; false where the step would end the run.
[[nodiscard]] bool judgePreparationWhenCleared(const Section& block, const Command& script, PreparationSoFar& soFar,
                                               HbaModeOutcome& hbaMode, CError& errors);

/// Judges the modes that the block's preparation step sets once the encryption is done, as it would find the controller
/// once -reset has cleared it: the spare activation mode, reported as the run reports it (the result, false where the
/// run would end), and then the RIGHTPHYS and POWERMODE that the controller does not support, warned of as the run
/// warns.
[[nodiscard]] bool judgeModesWhenCleared(const Section& block, CError& errors);

/// Whether the block's preparation step reads the controller again once it has set the modes, where each that it sets
/// is taken: after the spare activation mode, which rewrites the spares of every array, and after RIGHTPHYS.
bool readsControllerAfterModes(const Section& block);

/// A controller's first logical drive brings its default settings back. This applies RIGHTPHYS once more, after that.
/// False after an error that ends the run.
[[nodiscard]] bool restoreRightPhys(const Section& block, CError& errors);
