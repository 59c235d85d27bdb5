#pragma once

// The arguments that several encryption operations take.

#include "core/capability.h"
#include "operations/encryption/roles.h"

#include <optional>
#include <string_view>

namespace Operations {

/// Adds the class of a text that is not picked from a list, with the lengths that it may have.
void addFreeText(Core::Capability& parent, std::string_view argumentName, std::optional<std::size_t> shortest,
                 std::size_t longest, Core::InstanceMarks marks = {});

/// The password of a role.
void addPassword(Core::Capability& parent, std::string_view argumentName);

/// ATTR_NAME_KEK_NAME.
void addMasterKey(Core::Capability& parent, std::size_t shortest = 8, Core::InstanceMarks marks = {});

/// Unless a login is valid on the device's controller: ATTR_NAME_ENCRYPTION_MYROLE, if the user may rekey, and
/// ATTR_NAME_ENCRYPTION_PASSWORD.
void describeOwnLogin(Core::Device& device, Core::Capability& root);

/// The crypto officer, unless ATTR_NAME_ENCRYPTION_MYROLE names the user.
EncryptionRole myRole(const Core::DeviceOperation& operation);
/// The role that the value of ATTR_NAME_ENCRYPTION_MYROLE names.
EncryptionRole roleNamed(std::string_view name);

} // namespace Operations
