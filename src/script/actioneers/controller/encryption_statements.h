#pragma once

#include "script/actioneers/sections.h"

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

/// Judges the block's encryption step as it would find the controller once -reset has cleared it; reports as the step
/// would, and sends nothing. The clearing leaves the controller's encryption state as the tree shows it, so the
/// statements are judged by the tree in the step's order, with its own checks, up to the first that would be sent:
/// from there what each finds turns on what the earlier ones did, and the rest is left to the run. Refusals that turn
/// on the logical drives, the return to the factory state and an express set-up that encodes are also left to the
/// run.
/// Then the statements that act on the controller's logical drives, a rekey and a master key import: a controller
/// without any refuses both; and before them a first set-up that lacks a value. The other statements before them are
/// taken to succeed. `isLoggedIn` says that the block's login has been made already; `isFirstBlock`, that no earlier
/// block acts on the controller: after one, its encryption state is not known, and only the latter are judged.
/// False where the step would fail.
[[nodiscard]] bool judgeEncryptionWithoutLogicalDrives(const Section& block, bool isLoggedIn, bool isFirstBlock,
                                                       CError& errors);
