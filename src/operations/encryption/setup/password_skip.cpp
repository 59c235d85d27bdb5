#include "operations/encryption/setup/password_skip.h"

#include "core/capability.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkKeyCache(Schema::ArrayController& controller)
{
    Encryption encryption(controller);
    const std::optional<bool> hasCache = encryption.senseLocalKEKCacheSupport();
    if (!hasCache)
        return keyCacheUnread();
    Core::FilterReturn result = Core::available().require(
        *hasCache, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
        "This controller reports it does not support a local key cache - ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES. A "
        "local key cache is required for this operation");
    result
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_DISABLED,
                  "The local key cache must be enabled for this operation")
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                  "The controller reports it does not support this operation - "
                  "pIDControllerBuffer->pbFeaturesSupported[8] & BIT6");
    if (!result)
        return result;

    Core::OperationReturn read;
    const KeyCacheAttributes cache = encryption.senseLocalKEKCacheAttributes(read);
    if (!read)
        return keyCacheUnread();
    const std::uint16_t attempts = cache.retryAttempts.value_or(KeyCacheAttributes::Setting()).current;
    return result
        .require(attempts != 0, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO,
                 "The local key cache retries must be set to a value greater than 0")
        .require(cache.canSkipBootPassword, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                 "The local key cache does not support persistence");
}

} // namespace

Core::FilterReturn WriteSetEncryptionControllerPasswordSkip::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result =
        Core::available()
            .require(FilterEncryptionStatus(), controller)
            .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
            .require(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), controller)
            .refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_ENABLED),
                      ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
                      "Encryption has not been enabled on this controller")
            .require(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE,
                     "This operation is only valid in remote key manager mode")
            .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "The boot time array controller password is not set");
    if (result)
        result.require(checkKeyCache(controller));
    return result.require(FilterEncryptionCheckPrivilege(RoleCapability::SetLocalKEKCache), controller)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionControllerPasswordSkip::describeArguments(Schema::ArrayController& controller,
                                                                 Core::Capability& root)
{
    const bool skips = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED);
    root.addChoices(
        ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD,
        {ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE, ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE},
        ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE,
        skips ? ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE
              : ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE);
}

Core::OperationReturn WriteSetEncryptionControllerPasswordSkip::visit(Schema::ArrayController& controller)
{
    Encryption encryption(controller);
    Core::OperationReturn result;
    const KeyCacheAttributes cache = encryption.senseLocalKEKCacheAttributes(result);
    if (!cache.supported || !cache.canSkipBootPassword)
        return Core::notSupported();

    KeyCacheSettings settings = KeyCacheSettings::currentOf(cache);
    if (isArgument(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE))
        settings.control |= KeyCacheAttributes::kSkipsBootPassword;
    else if (isArgument(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD,
                        ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE))
        settings.control &= ~KeyCacheAttributes::kSkipsBootPassword;
    else
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD);

    if (!encryption.isLoginValid())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
    encryption.setLocalKEKCache(settings, result);
    return result;
}

} // namespace Operations
