#pragma once

// The runs of checks with which the availability of many encryption operations begins. Those that take a device judge
// the controller at or above it.

#include "core/filter.h"
#include "operations/encryption/roles.h"
#include "schema/visitors.h"

#include <optional>
#include <string_view>

namespace Operations {

/// Not in one-button mode; then FilterEncryptionStatus.
Core::FilterReturn checkManualEncryption(Core::Device& device);

/// Not in one-button mode; then FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn; then the privilege.
Core::FilterReturn checkLoggedIn(Core::Device& device, RoleCapability privilege = RoleCapability::None);

/// Like checkLoggedIn, but encryption must be on, and the user's password will do without the crypto officer's. Its
/// refusals over passwords and logins have no comment.
Core::FilterReturn checkEnabledAndLoggedIn(Schema::ArrayController& controller, RoleCapability privilege,
                                           std::string_view commentWhenDisabled = {});

/// The refusal of an operation that judges from the controller's local key cache where its page could not be read:
/// that says nothing of the cache, so it is no reason of the cache's own.
Core::FilterReturn keyCacheUnread();

/// The refusal of an operation that judges from the login attempts left where their page could not be read.
Core::FilterReturn passwordStatusUnread();

/// Whether a refusal of a controller's encryption operation for `reason` comes from the controller's own encryption
/// state (its support, passwords, login, rights, key manager, boot password and one-button mode), and so stands
/// whatever logical drives it holds. The reasons of the operations that act on logical drives are not among them; nor
/// is the return to the factory state asked, which alone gives the one-button mode for the logical drives that it
/// would destroy.
bool isRefusedForControllerState(std::string_view reason);

/// Whether the logical drives allow a return to the factory state, which destroys their keys.
Core::FilterReturn checkVolumesAllowReturnToFactory(Core::Device& controller);
/// The same, where whether the controller holds an encrypted logical drive is `hasEncrypted`, whether it is in
/// one-button mode is `isOneButton` (nothing where that could not be read), and none of its logical drives is having
/// its keys changed.
Core::FilterReturn checkVolumesAllowReturnToFactory(bool hasEncrypted, std::optional<bool> isOneButton);

} // namespace Operations
