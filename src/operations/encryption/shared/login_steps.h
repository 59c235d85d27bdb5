#pragma once

// How an operation makes sure of a login as it performs. What its filter said dates from the last reenumeration.

#include "core/operation_return.h"
#include "operations/encryption/encryption.h"

#include <functional>

namespace Operations {

/// What an operation asks of the controller. It reports into the result, which is a success on entry.
using EncryptionRequest = std::function<void(Encryption& encryption, Core::OperationReturn& result)>;

/// A success, or the ENCRYPTION_TIMEOUT failure; that also when nobody is logged in.
Core::OperationReturn requireValidLogin(Encryption& encryption);

/// A success, a failure whose reason is ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE, or the failed read of
/// the role table, which says nothing of the role's rights.
Core::OperationReturn requirePrivilege(Encryption& encryption, RoleCapability capability);

/// Sends nothing when the role has no attempts left. Otherwise as Encryption::login.
Core::OperationReturn attemptLogin(Encryption& encryption, EncryptionRole role, std::string password);

/// Makes the request of the controller at or above the device, if a login is valid.
Core::OperationReturn underValidLogin(Core::Device& device, const EncryptionRequest& request);

// For the operations that change the keys of drives, which can log in by themselves with the arguments of
// describeOwnLogin. Both make the request if the role has RoleCapability::Rekey, and then end a login that they made.

/// A password argument replaces an existing login.
Core::OperationReturn ensureEncryptionLogin(const Core::DeviceOperation& operation, Core::Device& device,
                                            const EncryptionRequest& request);

/// A password argument is used only when nobody is logged in, not even with an expired login.
Core::OperationReturn loginForOperation(const Core::DeviceOperation& operation, Core::Device& device,
                                        const EncryptionRequest& request);

} // namespace Operations
