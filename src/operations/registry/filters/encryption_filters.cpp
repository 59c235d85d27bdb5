#include "operations/registry/filters/encryption_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

Core::FilterReturn FilterEncryptionStatus::judge(Core::Device& controller) const
{
    return Core::available()
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED,
                 "Encryption is not supported on this controller")
        .refuseIf(controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_SELFTEST_STATUS,
                                               ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED,
                  "The Encryption Selftest failed on the controller - ID Controller (dwEncryptionStatus & BIT3)",
                  "Replace the controller");
}

Core::FilterReturn FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn::judge(Core::Device& controller) const
{
    constexpr std::string_view kAdvice = "Log in to the controller";

    Core::FilterReturn status = FilterEncryptionStatus().Apply(controller);
    status.require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                   ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET,
                   "There is no password set for the crypto officer on this controller",
                   "Initialize the controller encryption setup");
    if (!status)
        return status;

    const auto working = Core::ancestor<Schema::ArrayController>(controller);
    if (!working)
        return notApplicable();

    // Asking whether a login is valid publishes a time-out, so it is asked only of a login that exists.
    Encryption encryption(*working);
    if (!encryption.isLoggedIn())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN,
                                 "There is no encryption user logged in on this controller", kAdvice);
    return status.require(encryption.isLoginValid(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT,
                          "There is an encryption user logged in on this controller but the login has timed out",
                          kAdvice);
}

Core::FilterReturn checkBootPasswordStatusRead(const Core::Device& controller)
{
    // Every reading of the page publishes the flag, whether it is set or not.
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) &&
        !controller.HasAttribute(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The boot password status could not be read");
    return Core::available();
}

bool isKeyManagerStatusRead(const Core::Device& controller)
{
    return controller.HasAttribute(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS);
}

bool missedEncryptionPage(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) &&
           (!checkBootPasswordStatusRead(controller) || !oneButtonModeOf(controller) ||
            controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_PASSWORD_STATUS_UNREAD) ||
            !isKeyManagerStatusRead(controller) ||
            controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_INITIAL_STATUS_UNREAD));
}

Core::FilterReturn FilterEncryptionCheckControllerLockout::judge(Core::Device& controller) const
{
    return checkBootPasswordStatusRead(controller)
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
                  "The controller is locked (boot password missing) - "
                  "ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & BIT1)",
                  "Enter or remove the boot-time controller password");
}

std::optional<bool> oneButtonModeOf(const Core::Device& controller)
{
    // Every reading of a controller that supports encryption publishes the mode, but for one whose recovery question
    // could not be read, which is what tells it.
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) &&
        !controller.HasAttribute(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE))
        return std::nullopt;
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE);
}

Core::FilterReturn oneButtonModeUnread()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The recovery question could not be read");
}

Core::FilterReturn FilterEncryptionCheckControllerOneButtonMode::judge(Core::Device& controller) const
{
    const std::optional<bool> isOneButton = oneButtonModeOf(controller);
    if (!isOneButton)
        return oneButtonModeUnread();
    return Core::available().refuseIf(*isOneButton, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE,
                                      "The controller has been set up in One Button encryption mode",
                                      "Disable One Button Encryption by performing a factory reset");
}

Core::FilterReturn FilterEncryptionCheckPrivilege::judge(Core::Device& controller) const
{
    const auto working = Core::ancestor<Schema::ArrayController>(controller);
    if (!working)
        return notApplicable();
    Core::OperationReturn read;
    const bool isGranted = Encryption(*working).hasCapability(m_capability, read);
    // A role table that could not be read says nothing of the rights of whoever is logged in.
    if (!read)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "The role table could not be read");
    return Core::available().require(
        isGranted, ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE,
        "The logged in user does not have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES",
        "Logout and then log back in as the CRYPTO user");
}
