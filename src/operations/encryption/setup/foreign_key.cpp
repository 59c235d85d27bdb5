#include "operations/encryption/setup/foreign_key.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/encryption_filters.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::FilterReturn checkWaitingVolumes(const Core::DeviceList& logicalDrives)
{
    Core::DeviceList waiting;
    for (const Core::DevicePtr& drive : logicalDrives) {
        if (drive->IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT))
            waiting.push_back(drive);
    }
    const bool hasLastingKeys = std::ranges::any_of(waiting, [](const Core::DevicePtr& drive) {
        return drive->IsAttributeFalse(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
    });
    return Core::available()
        .require(!waiting.empty(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS)
        .require(hasLastingKeys, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ONLY_VOLATILE_KEY_VOLUMES_REQUIRE_KEYS,
                 "Only logical drives using volatile keys are needing a foreign master key");
}

Core::FilterReturn judgeImport(Schema::ArrayController& controller, const Core::DeviceList& logicalDrives)
{
    return checkManualEncryption(controller)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_MODE_IS_NOT_LOCAL)
        .require(checkWaitingVolumes(logicalDrives))
        .require(FilterEncryptionCheckPrivilege(RoleCapability::ImportKEK), controller)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

} // namespace

Core::FilterReturn WriteSetEncryptionForeignLocalKeyImport::availability(Schema::ArrayController& controller) const
{
    return judgeImport(controller, findLogicalDrives(controller));
}

Core::FilterReturn
WriteSetEncryptionForeignLocalKeyImport::judgeControllerWithoutLogicalDrives(Schema::ArrayController& controller)
{
    return judgeImport(controller, {});
}

void WriteSetEncryptionForeignLocalKeyImport::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addMasterKey(root);
}

Core::OperationReturn WriteSetEncryptionForeignLocalKeyImport::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_KEK_NAME))
        return Core::missingArgument(ATTR_NAME_KEK_NAME);
    std::string key = getArgumentValue(ATTR_NAME_KEK_NAME);
    Core::OperationReturn result = underValidLogin(controller, [&](Encryption& encryption, Core::OperationReturn& out) {
        encryption.importForeignLocalKey(key, out);
    });
    Common::wipe(key);
    return result;
}

std::optional<Core::OperationReturn>
WriteSetEncryptionForeignLocalKeyImport::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_KEK_NAME))
        return Core::missingArgument(ATTR_NAME_KEK_NAME);
    Encryption encryption(controller);
    if (!encryption.isLoginValid())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
    // The controller keeps its own master key and mode. Whether the key is the one that its waiting logical drives
    // were made with only the controller can tell, so they are left waiting as read.
    return Core::success();
}

} // namespace Operations
