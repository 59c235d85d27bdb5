#include "operations/encryption/setup/encryption_mode.h"

#include "common/sync/signals_held_back.h"
#include "common/wipe.h"
#include "core/capability.h"
#include "operations/encryption/setup/one_button.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/capability_mask.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kShortestLocalKey = 10;
constexpr std::size_t kShortestKeyName = 1;

bool isOfficerPasswordSet(const Core::Device& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                        ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE);
}

bool mayChangeEnabled(Core::Device& controller, bool isEnabled)
{
    const bool hasBootPassword = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET);
    const bool isOffline = Schema::capabilityMask().m_EnableOfflineSupport;
    return !isEnabled || (!hasBootPassword && (!hasEncryptedLogicalDrive(controller) || isOffline));
}

void addManualArguments(Schema::ArrayController& controller, Core::Capability& manual)
{
    Encryption encryption(controller);
    const bool isStandalone = encryption.isStandaloneMode();
    const bool isEnabled = encryption.isEncryptionEnabled();
    const bool hasMixedVolumes = encryption.isMixedVolumesEnabled();

    if (!isOfficerPasswordSet(controller))
        addPassword(manual, ATTR_NAME_NEW_PASSWORD);

    Core::Capability& mixed = manual.addClass(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED);
    mixed.addInstance(ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, {.isCurrent = hasMixedVolumes});
    mixed.addInstance(ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE,
                      {.isDefault = true, .isCurrent = !hasMixedVolumes});

    if (mayChangeEnabled(controller, isEnabled)) {
        Core::Capability& enabled = manual.addClass(ATTR_NAME_ENCRYPTION_ENABLED);
        enabled.addInstance(ATTR_VALUE_ENCRYPTION_ENABLED_TRUE, {.isDefault = true, .isCurrent = isEnabled});
        enabled.addInstance(ATTR_VALUE_ENCRYPTION_ENABLED_FALSE, {.isCurrent = !isEnabled});
    }

    if (hasLogicalDriveWithoutKey(controller))
        return;
    Core::Capability& standalone = manual.addClass(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    addMasterKey(standalone.addInstance(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,
                                        {.isDefault = true, .isCurrent = isStandalone}),
                 kShortestLocalKey, Core::kDefault);
    addMasterKey(
        standalone.addInstance(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE, {.isCurrent = !isStandalone}),
        kShortestKeyName, Core::kDefault);
}

} // namespace

Core::FilterReturn WriteSetEncryptionMode::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = checkManualEncryption(controller);
    if (result && isOfficerPasswordSet(controller)) {
        Encryption encryption(controller);
        result.require(encryption.isLoggedIn(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN);
        if (result)
            result.require(encryption.isLoginValid(), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT)
                .require(FilterEncryptionCheckPrivilege(RoleCapability::SetMode), controller);
    }
    return result.refuseIf(hasLogicalDriveChangingKeys(controller), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionMode::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    Core::Capability& types = root.addClass(ATTR_NAME_ENCRYPTION_SETUP_TYPE);
    Core::Capability& automatic = types.addInstance(ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO);
    if (!findEncodableLogicalDrives(controller).empty())
        automatic.addChoices(ATTR_NAME_ENCRYPTION_ENCODE_DATA,
                             {ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE, ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE},
                             ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE);
    addManualArguments(controller, types.addInstance(ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL, Core::kDefault));
}

Core::OperationReturn WriteSetEncryptionMode::visit(Schema::ArrayController& controller)
{
    if (isArgument(ATTR_NAME_ENCRYPTION_SETUP_TYPE, ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO))
        return runAutomaticSetup(controller, *this);
    return setUpManually(controller);
}

Core::OperationReturn WriteSetEncryptionMode::judgeDisabling(bool hasEncryptedLogicalDrive)
{
    if (hasEncryptedLogicalDrive && !Schema::capabilityMask().m_EnableOfflineSupport)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE);
    return Core::success();
}

Core::OperationReturn WriteSetEncryptionMode::setUpManually(Schema::ArrayController& controller)
{
    Encryption encryption(controller);
    Core::OperationReturn result;
    const Common::Synchronization::SignalsHeldFromFirstChange untilWholeOrTakenBack;
    // What is written back is what the controller says now, never what a failed read would default to.
    FirstSetupGuard guard(encryption, result);
    if (!result)
        return result;
    EncryptionMode mode = guard.status().mode;
    const bool isFirstSetup = controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                                           ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE);
    if (!guard.isFirstSetup())
        result = requireValidLogin(encryption);

    if (result) {
        guard.beginChanging();
        setPassword(encryption, isFirstSetup, mode.enabled, result);
    }

    const bool disables = isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE);
    if (result && disables)
        result = judgeDisabling(hasEncryptedLogicalDrive(controller));

    if (result)
        setMasterKey(encryption, controller, mode, result);

    if (result) {
        if (hasArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED))
            mode.mixedVolumes = isArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                           ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE);
        if (hasArgument(ATTR_NAME_ENCRYPTION_ENABLED))
            mode.enabled = isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
        mode.modeFlag = false;
        encryption.setEncryptionMode(mode, result);
    }

    if (isFirstSetup)
        guard.rollBackIfFailed(result);
    return result;
}

void WriteSetEncryptionMode::setPassword(Encryption& encryption, bool isFirstSetup, bool isEnabled,
                                         Core::OperationReturn& result) const
{
    if (!hasArgument(ATTR_NAME_NEW_PASSWORD)) {
        if (!isEnabled && isFirstSetup)
            result = Core::missingArgument(ATTR_NAME_NEW_PASSWORD);
        return;
    }
    std::string password = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    if (Encryption::isPasswordComplex(password))
        encryption.setPassword(EncryptionRole::CryptoOfficer, EncryptionRole::CryptoOfficer, password, true, result);
    else
        result = Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    Common::wipe(password);
}

void WriteSetEncryptionMode::setMasterKey(Encryption& encryption, Schema::ArrayController& controller,
                                          EncryptionMode& mode, Core::OperationReturn& result) const
{
    const bool enables = isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    const bool asksStandalone =
        isArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
    const bool asksRemote =
        isArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE);
    const bool needsKey =
        enables && ((asksStandalone && !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET)) ||
                    (asksRemote && !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET)));
    std::string key = getArgumentValue(ATTR_NAME_KEK_NAME);
    if (needsKey && !hasArgument(ATTR_NAME_KEK_NAME))
        result = Core::missingArgument(ATTR_NAME_KEK_NAME);
    else if (needsKey && key.empty())
        result = Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);

    if (result && hasArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
        mode.standalone = asksStandalone;
    if (result && !key.empty()) {
        if (!mode.standalone)
            encryption.checkKeyManagerStatus(result);
        encryption.setMasterKey(key, mode.standalone, result);
    }
    Common::wipe(key);
}

std::optional<Core::OperationReturn> WriteSetEncryptionMode::rehearse(Schema::ArrayController& controller) const
{
    if (isArgument(ATTR_NAME_ENCRYPTION_SETUP_TYPE, ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO))
        return std::nullopt; // what it encodes turns on the logical drives
    // A first set-up may give the controller roles that it did not have.
    if (!isOfficerPasswordSet(controller))
        Encryption(controller).forgetAnsweredRoleTable();
    // The failures of the password and of the key manager, which the controller is not asked about.
    std::string password = getArgumentValue(ATTR_NAME_NEW_PASSWORD);
    const bool isComplex = Encryption::isPasswordComplex(password);
    if (hasArgument(ATTR_NAME_NEW_PASSWORD) && !isComplex) {
        Common::wipe(password);
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    }
    const bool standalone = hasArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED)
                                ? isArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                             ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)
                                : controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
    const bool setsKey = !getArgumentValue(ATTR_NAME_KEK_NAME).empty();
    Core::OperationReturn result;
    if (setsKey && !standalone) {
        Encryption(controller).checkKeyManagerStatus(result);
        Encryption(controller).checkKeyRetrievalComplete(result);
    }
    if (result && hasArgument(ATTR_NAME_NEW_PASSWORD)) {
        controller.SetFlag(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, true);
        Encryption(controller).assumeLogin(EncryptionRole::CryptoOfficer, password);
    }
    Common::wipe(password);
    if (!result)
        return result;
    // The mode word turns encryption on only in a way of key management that has its master key: the controller
    // turns down one that would encrypt under a key that it does not hold, and says which it holds as it is read.
    const bool enables = hasArgument(ATTR_NAME_ENCRYPTION_ENABLED)
                             ? isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)
                             : controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
    const bool holdsKey = controller.IsAttributeTrue(standalone ? ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET
                                                                : ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET);
    if (enables && !setsKey && !holdsKey)
        return Core::failure();

    if (hasArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
        controller.SetFlag(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standalone);
    if (setsKey)
        controller.SetFlag(standalone ? ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET : ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, true);
    if (hasArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED))
        controller.SetFlag(
            ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
            isArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE));
    if (hasArgument(ATTR_NAME_ENCRYPTION_ENABLED))
        controller.SetFlag(ATTR_NAME_ENCRYPTION_ENABLED,
                           isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE));
    return Core::success();
}

} // namespace Operations
