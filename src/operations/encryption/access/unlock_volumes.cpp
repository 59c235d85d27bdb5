#include "operations/encryption/access/unlock_volumes.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kShortestBootPassword = 8;
constexpr std::size_t kLongestBootPassword = 32;

} // namespace

Core::FilterReturn WriteSetEncryptionUnlockVolumes::availability(Schema::ArrayController& controller) const
{
    // A locked controller would fail the usual status test, which asks for the very password given here.
    return checkManualEncryption(controller)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
        .require(FilterControllerStatusNoEncryptionLockoutCheck(), controller)
        .require(checkBootPasswordStatusRead(controller))
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED)
        .refuseIf(Encryption(controller).isBootPasswordAttemptsExhausted(),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED);
}

void WriteSetEncryptionUnlockVolumes::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    addFreeText(root, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD, kShortestBootPassword, kLongestBootPassword);
}

Core::OperationReturn WriteSetEncryptionUnlockVolumes::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD);

    std::string bootPassword = getArgumentValue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD);
    Core::OperationReturn result;
    Encryption(controller).unlockVolumes(bootPassword, result);
    Common::wipe(bootPassword);
    return result;
}

std::optional<Core::OperationReturn>
WriteSetEncryptionUnlockVolumes::rehearse(Schema::ArrayController& controller) const
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, false);
    return Core::success();
}

} // namespace Operations
