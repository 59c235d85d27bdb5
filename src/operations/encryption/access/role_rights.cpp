#include "operations/encryption/access/role_rights.h"

#include "core/capability.h"
#include "interface/more/encryption.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// One without values is taken as an argument, but not offered.
struct Right {
    RoleCapability capability;
    const char* argumentName;
    const char* granted = nullptr;
    const char* revoked = nullptr;
};

constexpr Right kRights[] = {
    {RoleCapability::SetTime, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE},
    {RoleCapability::SetIKEK, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_IKEK,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_IKEK_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_IKEK_FALSE},
    {RoleCapability::SetServer, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_SERVER,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_SERVER_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_SERVER_FALSE},
    {RoleCapability::SetPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_PASSWORD_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_PASSWORD_FALSE},
    {RoleCapability::SetMode, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_MODE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_FALSE},
    {RoleCapability::SetLocalKEKCache, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEK_CACHE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEK_CACHE_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEK_CACHE_FALSE},
    {RoleCapability::Rekey, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_REKEY,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_REKEY_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_REKEY_FALSE},
    {RoleCapability::LockFirmware, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK_FALSE},
    {RoleCapability::ReturnToFactory, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FACTORYMODE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_FACTORYMODE_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_FACTORYMODE_FALSE},
    {RoleCapability::SetLocalKeyParameters, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEY_PARAMS,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEY_PARAMS_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEY_PARAMS_FALSE},
    {RoleCapability::VerifyPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD_FALSE},
    {RoleCapability::SetRecoveryParameters, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_RECOVERY_PARAMS,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_RECOVERY_PARAMS_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_RECOVERY_PARAMS_FALSE},
    {RoleCapability::CheckRecoveryParameters, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHECK_RECOVERY_PARAMS,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHECK_RECOVERY_PARAMS_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHECK_RECOVERY_PARAMS_FALSE},
    {RoleCapability::SetBootPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD_FALSE},
    {RoleCapability::SuspendBootPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SUSPEND_RESUME_BOOT_PASSWORD},
    {RoleCapability::ImportKEK, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_IMPORT_KEK,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_IMPORT_KEK_TRUE, ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_IMPORT_KEK_FALSE},
    {RoleCapability::RemoveBootPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_REMOVE_BOOT_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_REMOVE_BOOT_PASSWORD_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_REMOVE_BOOT_PASSWORD_FALSE},
    {RoleCapability::GetPasswordStatus, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_GET_PASSWORD_STATUS,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_GET_PASSWORD_STATUS_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_GET_PASSWORD_STATUS_FALSE},
    {RoleCapability::DelegateService, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_DELEGATE_SERVICE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_DELEGATE_SERVICE_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_DELEGATE_SERVICE_FALSE},
    {RoleCapability::ChangeCryptoPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHANGE_CRYPTO_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHANGE_CRYPTO_PASSWORD_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHANGE_CRYPTO_PASSWORD_FALSE},
    {RoleCapability::ChangeUserPassword, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHANGE_USER_PASSWORD,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHANGE_USER_PASSWORD_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_CHANGE_USER_PASSWORD_FALSE},
    {RoleCapability::RestoreDefaults, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_RESTORE_DEFAULTS,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_RESTORE_DEFAULTS_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_RESTORE_DEFAULTS_FALSE},
    {RoleCapability::SetLocalMasterKeyName, ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_MASTER_KEY_NAME,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_MASTER_KEY_NAME_TRUE,
     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_MASTER_KEY_NAME_FALSE},
};

void addRoleCapabilities(Core::Capability& instance, const RoleEntry& role)
{
    for (const Right& right : kRights) {
        if (!right.granted)
            continue;
        const char* current = role.grants(right.capability) ? right.granted : right.revoked;
        instance.addChoices(right.argumentName, {right.granted, right.revoked}, current, current);
    }
}

std::uint32_t applyCapabilityArguments(const Core::DeviceOperation& operation, std::uint32_t capabilities)
{
    for (const Right& right : kRights) {
        if (!operation.hasArgument(right.argumentName))
            continue;
        const auto bit = static_cast<std::uint32_t>(right.capability);
        const bool grant = operation.getArgumentValue(right.argumentName).ends_with("TRUE");
        capabilities = grant ? capabilities | bit : capabilities & ~bit;
    }
    return capabilities;
}

/// The last of that name; null when there is none.
const RoleEntry* findRole(const std::vector<RoleEntry>& roles, std::string_view name)
{
    const auto found =
        std::find_if(roles.rbegin(), roles.rend(), [name](const RoleEntry& role) { return role.name == name; });
    return found == roles.rend() ? nullptr : &*found;
}

} // namespace

Core::FilterReturn WriteSetEncryptionManageUser::availability(Schema::ArrayController& controller) const
{
    return checkEnabledAndLoggedIn(controller, RoleCapability::DelegateService,
                                   "Encryption is not enabled on the controller");
}

void WriteSetEncryptionManageUser::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    Core::OperationReturn unreported;
    Core::Capability& names = root.addClass(ATTR_NAME_ENCRYPTION_USER_CAPS_USER);
    for (const RoleEntry& role : Encryption(controller).senseRoles(unreported)) {
        const bool isFirst = !names.HasChildren();
        addRoleCapabilities(names.addInstance(role.name, {.isDefault = isFirst, .isCurrent = isFirst}), role);
    }
}

Core::OperationReturn WriteSetEncryptionManageUser::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_USER_CAPS_USER))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_USER_CAPS_USER);

    return underValidLogin(controller, [this](Encryption& encryption, Core::OperationReturn& result) {
        const std::vector<RoleEntry> roles = encryption.senseRoles(result);
        if (!result)
            return;
        const RoleEntry* role = findRole(roles, getArgumentValue(ATTR_NAME_ENCRYPTION_USER_CAPS_USER));
        if (!role) {
            result = Core::invalidArgument(ATTR_NAME_ENCRYPTION_USER_CAPS_USER);
            return;
        }
        const std::uint32_t wanted = applyCapabilityArguments(*this, role->capabilities);
        if (wanted != role->capabilities)
            encryption.setRoleServices(wanted, role->role, result);
    });
}

Core::FilterReturn WriteSetEncryptionResetRoles::availability(Schema::ArrayController& controller) const
{
    return checkEnabledAndLoggedIn(controller, RoleCapability::RestoreDefaults);
}

Core::OperationReturn WriteSetEncryptionResetRoles::visit(Schema::ArrayController& controller)
{
    return underValidLogin(controller, &Encryption::resetRoleServices);
}

} // namespace Operations
