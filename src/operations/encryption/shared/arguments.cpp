#include "operations/encryption/shared/arguments.h"

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations {

void addFreeText(Core::Capability& parent, std::string_view argumentName, std::optional<std::size_t> shortest,
                 std::size_t longest, Core::InstanceMarks marks)
{
    Core::Capability& text = parent.addClass(argumentName, {.range = Core::InstanceRange::Open});
    text.SetAttribute(ATTR_NAME_MAXIMUM_VALUE, std::to_string(longest));
    if (shortest)
        text.SetAttribute(ATTR_NAME_MINIMUM_VALUE, std::to_string(*shortest));
    text.addInstance("", marks);
}

void addPassword(Core::Capability& parent, std::string_view argumentName)
{
    addFreeText(parent, argumentName, Encryption::kMinPasswordLength, Encryption::kMaxPasswordLength);
}

void addMasterKey(Core::Capability& parent, std::size_t shortest, Core::InstanceMarks marks)
{
    constexpr std::size_t kLongest = 64;
    addFreeText(parent, ATTR_NAME_KEK_NAME, shortest, kLongest, marks);
}

void describeOwnLogin(Core::Device& device, Core::Capability& root)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return;
    Encryption encryption(*controller);
    if (encryption.isLoggedIn() && encryption.isLoginValid())
        return;

    if (controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET) &&
        encryption.roleHasCapability(RoleCapability::Rekey, EncryptionRole::User))
        root.addChoices(ATTR_NAME_ENCRYPTION_MYROLE,
                        {ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, ATTR_VALUE_ENCRYPTION_MYROLE_USER},
                        ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO);
    addPassword(root, ATTR_NAME_ENCRYPTION_PASSWORD);
}

EncryptionRole myRole(const Core::DeviceOperation& operation)
{
    return roleNamed(operation.getArgumentValue(ATTR_NAME_ENCRYPTION_MYROLE));
}

EncryptionRole roleNamed(std::string_view name)
{
    return name == ATTR_VALUE_ENCRYPTION_MYROLE_USER ? EncryptionRole::User : EncryptionRole::CryptoOfficer;
}

} // namespace Operations
