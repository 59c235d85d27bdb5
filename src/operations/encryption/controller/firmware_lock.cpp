#include "operations/encryption/controller/firmware_lock.h"

#include "core/capability.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteSetEncryptionFirmwareLock::availability(Schema::ArrayController& controller) const
{
    return checkEnabledAndLoggedIn(controller, RoleCapability::LockFirmware, "Encryption is not enabled");
}

void WriteSetEncryptionFirmwareLock::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const bool isLocked = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_FW_LOCKED);
    Core::Capability& actions = root.addClass(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION);
    actions.addInstance(ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK, {.isCurrent = isLocked});
    actions.addInstance(ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK, {.isCurrent = !isLocked});
}

Core::OperationReturn WriteSetEncryptionFirmwareLock::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION);

    const bool lock = isArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION, ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK);
    return underValidLogin(controller, [lock](Encryption& encryption, Core::OperationReturn& result) {
        encryption.lockFirmware(lock, result);
    });
}

std::optional<Core::OperationReturn> WriteSetEncryptionFirmwareLock::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_FW_LOCKED,
                       isArgument(ATTR_NAME_ENCRYPTION_FWLOCK_ACTION, ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK));
    return Core::success();
}

} // namespace Operations
