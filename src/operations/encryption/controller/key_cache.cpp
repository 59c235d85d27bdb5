#include "operations/encryption/controller/key_cache.h"

#include "core/capability.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/encryption_filters.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

void describeRetrySetting(Core::Capability& parent, std::string_view argumentName,
                          const std::optional<KeyCacheAttributes::Setting>& setting)
{
    if (!setting)
        return;
    // Not std::clamp: the controller's minimum may lie above its maximum.
    const std::uint16_t current = std::max(std::min(setting->current, setting->maximum), setting->minimum);
    parent.addRange(argumentName, Core::InstanceType::String, setting->minimum, setting->maximum)
        .addInstance(std::to_string(current), Core::kCurrent)
        .SetAttribute(ATTR_NAME_DEFAULT_VALUE, current);
}

} // namespace

Core::FilterReturn WriteSetEncryptionLocalKEKCache::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn status = checkLoggedIn(controller);
    if (!status)
        return status;
    const std::optional<bool> hasCache = Encryption(controller).senseLocalKEKCacheSupport();
    if (!hasCache)
        return keyCacheUnread();
    return status.require(*hasCache, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "Controller reports no support")
        .require(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Encryption not in remote mode")
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Encryption not enabled")
        .require(FilterEncryptionCheckPrivilege(RoleCapability::SetLocalKEKCache), controller)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionLocalKEKCache::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    Core::OperationReturn unreported;
    const KeyCacheAttributes cache = Encryption(controller).senseLocalKEKCacheAttributes(unreported);
    if (!cache.supported)
        return;

    const bool isOn = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED);
    Core::Capability& states = root.addClass(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE);
    Core::Capability& on =
        states.addInstance(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE, {.isDefault = true, .isCurrent = isOn});
    states.addInstance(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE, {.isCurrent = !isOn});
    describeRetrySetting(on, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, cache.retryAttempts);
    describeRetrySetting(on, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, cache.retryInterval);
}

Core::OperationReturn WriteSetEncryptionLocalKEKCache::visit(Schema::ArrayController& controller)
{
    // A cache whose page cannot be read is not taken for none: the failed read says nothing of it.
    Core::OperationReturn read;
    const KeyCacheAttributes cache = Encryption(controller).senseLocalKEKCacheAttributes(read);
    if (!read)
        return Core::readFailure(std::move(read));
    if (!cache.supported)
        return Core::notSupported();

    KeyCacheSettings settings = KeyCacheSettings::currentOf(cache);
    const std::string enable = getArgumentValue(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE);
    if (enable == ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE)
        settings.control |= KeyCacheAttributes::kEnabled;
    else if (enable == ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE)
        settings.control = 0; // Nothing that depends on the cache outlives it.
    else if (hasArgument(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE))
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE);
    settings.retryAttempts =
        getArgumentNumber(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, settings.retryAttempts);
    settings.retryInterval =
        getArgumentNumber(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, settings.retryInterval);

    return underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.setLocalKEKCache(settings, result);
    });
}

std::optional<Core::OperationReturn>
WriteSetEncryptionLocalKEKCache::rehearse(Schema::ArrayController& controller) const
{
    if (!controller.HasAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED))
        return std::nullopt;
    if (!controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED))
        return Core::notSupported();

    const std::string enable = getArgumentValue(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE);
    if (enable == ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE) {
        controller.SetFlag(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, true);
    } else if (enable == ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE) {
        // The whole control word goes, and with it the persistence that it holds.
        controller.SetFlag(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, false);
        if (controller.HasAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT))
            controller.SetFlag(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, false);
    } else if (hasArgument(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE)) {
        return Core::invalidArgument(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE);
    }
    for (const char* retry :
         {ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL}) {
        if (hasArgument(retry) && controller.HasAttribute(retry))
            controller.SetAttribute(retry, getArgumentNumber<std::uint16_t>(retry, 0));
    }
    return Core::success();
}

} // namespace Operations
