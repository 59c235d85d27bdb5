#pragma once

#include "script/actioneers/sections.h"

#include <optional>
#include <string>
#include <vector>

/// Carries out the encryption statements of a controller block, in a fixed order: return to the factory state, first
/// set-up, login, passwords, modes, keys. `isSetUp` says whether the controller has a crypto officer; without one the
/// statements that change a set-up are passed over.
///
/// False if any of them has reported an error, for a logical drive made afterwards might not be encrypted.
/// `isLoggedIn` says that the block's login has been made already, by logIn.
[[nodiscard]] bool applyEncryptionStatements(const Section& block, bool isSetUp, bool isLoggedIn, CError& errors);

/// The block's login, where it has ENCRYPTIONUSER, and a rediscovery after it. False after an error: no password, or
/// one that the controller does not take.
[[nodiscard]] bool logIn(const Section& block, CError& errors);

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
    /// Whether a login that an earlier block's step made stands: a login or a first set-up makes one, and only a
    /// return to the factory state or an express set-up ends it.
    bool isLoggedIn = false;
    /// Whether the controller is in express mode, as the tree shows it or an earlier block's express set-up leaves it;
    /// only a return to the factory state ends it.
    bool isExpress = false;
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
