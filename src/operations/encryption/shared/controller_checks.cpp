#include "operations/encryption/shared/controller_checks.h"

#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn checkManualEncryption(Core::Device& device)
{
    return Core::available()
        .require(FilterEncryptionCheckControllerOneButtonMode(), device)
        .require(FilterEncryptionStatus(), device);
}

Core::FilterReturn checkLoggedIn(Core::Device& device, RoleCapability privilege)
{
    return Core::available()
        .require(FilterEncryptionCheckControllerOneButtonMode(), device)
        .require(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), device)
        .require(FilterEncryptionCheckPrivilege(privilege), device);
}

Core::FilterReturn keyCacheUnread()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The local key cache could not be read");
}

Core::FilterReturn passwordStatusUnread()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The password status could not be read");
}

Core::FilterReturn checkEnabledAndLoggedIn(Schema::ArrayController& controller, RoleCapability privilege,
                                           std::string_view commentWhenDisabled)
{
    Encryption encryption(controller);
    Core::FilterReturn status = checkManualEncryption(controller);
    status
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 commentWhenDisabled)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET) ||
                     controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET)
        .require(encryption.isLoggedIn(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
    // Asking whether a login is valid publishes a time-out, so it is asked only of a login that exists.
    if (!status)
        return status;
    return status.require(encryption.isLoginValid(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT)
        .require(FilterEncryptionCheckPrivilege(privilege), controller);
}

bool isRefusedForControllerState(std::string_view reason)
{
    // What the controller's encryption filters and the runs of checks above give from its own attributes.
    static constexpr std::string_view kOwnStateReasons[] = {
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_BOOT_PASSWORD_SET,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_MODE_IS_NOT_LOCAL,
        ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_DISABLED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO,
        ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED,
        ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED,
    };
    return std::ranges::find(kOwnStateReasons, reason) != std::end(kOwnStateReasons);
}

Core::FilterReturn checkVolumesAllowReturnToFactory(Core::Device& controller)
{
    return checkVolumesAllowReturnToFactory(hasEncryptedLogicalDrive(controller), oneButtonModeOf(controller))
        .refuseIf(hasLogicalDriveChangingKeys(controller), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
}

Core::FilterReturn checkVolumesAllowReturnToFactory(bool hasEncrypted, std::optional<bool> isOneButton)
{
    // Only encrypted volumes make the mode matter.
    return Core::available()
        .refuseIf(hasEncrypted && !Schema::capabilityMask().m_EnableOfflineSupport,
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE)
        .require(!hasEncrypted || isOneButton.has_value() ? Core::available() : oneButtonModeUnread())
        .refuseIf(hasEncrypted && isOneButton.value_or(false),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE,
                  "The controller has been set up in One Button encryption mode with a secret key name and has "
                  "encrypted volumes",
                  "Clear the configuration");
}

} // namespace Operations
