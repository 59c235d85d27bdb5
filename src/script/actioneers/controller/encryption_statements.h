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

/// Judges the block's statements that act on the controller's logical drives, a rekey and a master key import, as its
/// encryption step would find the controller once -reset has cleared it: without any logical drive, which refuses
/// both; and before them a first set-up that lacks a value. Reports as the step would; nothing is sent. The other
/// statements before them in the step are taken to succeed.
/// False where the step would fail.
[[nodiscard]] bool judgeEncryptionWithoutLogicalDrives(const Section& block, CError& errors);
