#pragma once

#include "script/actioneers/sections.h"

/// Carries out the encryption statements of a controller block, in a fixed order: return to the factory state, first
/// set-up, login, passwords, modes, keys. `isSetUp` says whether the controller has a crypto officer; without one the
/// statements that change a set-up are passed over.
///
/// False if any of them has reported an error, for a logical drive made afterwards might not be encrypted.
[[nodiscard]] bool applyEncryptionStatements(const Section& block, bool isSetUp, CError& errors);
