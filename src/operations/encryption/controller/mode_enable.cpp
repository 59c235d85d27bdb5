#include "operations/encryption/controller/mode_enable.h"

#include "core/capability.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/capability_mask.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

bool lacksMasterKey(const Core::Device& controller)
{
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
        return controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET);
    return controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) &&
           controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET) &&
           !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
}

} // namespace

Core::FilterReturn WriteSetEncryptionModeEnable::availability(Schema::ArrayController& controller) const
{
    const bool isEnabled = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
    return checkLoggedIn(controller, RoleCapability::SetMode)
        .refuseIf(isEnabled && hasEncryptedLogicalDrive(controller) && !Schema::capabilityMask().m_EnableOfflineSupport,
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE)
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_BOOT_PASSWORD_SET)
        .refuseIf(hasLogicalDriveChangingKeys(controller), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING)
        .refuseIf(!isEnabled && controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_NOT_READY)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionModeEnable::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const bool isEnabled = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
    Core::Capability& states = root.addClass(ATTR_NAME_ENCRYPTION_ENABLED);
    Core::Capability& on =
        states.addInstance(ATTR_VALUE_ENCRYPTION_ENABLED_TRUE, {.isDefault = true, .isCurrent = isEnabled});
    states.addInstance(ATTR_VALUE_ENCRYPTION_ENABLED_FALSE, {.isCurrent = !isEnabled});
    if (lacksMasterKey(controller))
        addMasterKey(on);
}

Core::OperationReturn WriteSetEncryptionModeEnable::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_ENABLED))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_ENABLED);

    return underValidLogin(controller, [this](Encryption& encryption, Core::OperationReturn& result) {
        EncryptionMode mode = encryption.senseStatus(result).mode;
        mode.enabled = isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
        if (result && mode.enabled && !mode.standalone)
            encryption.checkKeyManagerStatus(result);
        if (mode.enabled && hasArgument(ATTR_NAME_KEK_NAME))
            encryption.setMasterKey(getArgumentValue(ATTR_NAME_KEK_NAME), mode.standalone, result);
        if (result)
            encryption.setEncryptionMode(mode, result);
    });
}

} // namespace Operations
