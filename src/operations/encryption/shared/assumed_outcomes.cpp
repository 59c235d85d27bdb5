#include "operations/encryption/shared/assumed_outcomes.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/encryption/access/boot_password_state.h"
#include "operations/encryption/access/password_change.h"
#include "operations/encryption/access/recovery_and_boot.h"
#include "operations/encryption/access/unlock_volumes.h"
#include "operations/encryption/controller/firmware_lock.h"
#include "operations/encryption/controller/key_cache.h"
#include "operations/encryption/drives/rekey.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/logins/login.h"
#include "operations/encryption/setup/encryption_mode.h"
#include "operations/encryption/setup/foreign_key.h"
#include "operations/encryption/setup/key_management.h"
#include "operations/encryption/setup/key_rescan.h"
#include "operations/encryption/setup/one_button.h"
#include "operations/encryption/setup/return_to_factory.h"
#include "operations/encryption/shared/volume_checks.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using Arguments = Core::DeviceOperation::ArgumentList;

template <typename Operation>
std::optional<Core::OperationReturn> rehearseOn(Schema::ArrayController& controller, const Arguments& arguments,
                                                bool hasEncrypted)
{
    Operation operation;
    for (const auto& argument : arguments)
        operation.addArgument(argument);
    if constexpr (requires { operation.rehearse(controller, hasEncrypted); })
        return operation.rehearse(controller, hasEncrypted);
    else
        return operation.rehearse(controller);
}

struct KnownOutcome {
    std::string_view operation;
    std::optional<Core::OperationReturn> (*rehearse)(Schema::ArrayController&, const Arguments&, bool hasEncrypted);
};

constexpr KnownOutcome kKnownOutcomes[] = {
    {OPERATION_WRITE_SET_ENCRYPTION_MODE, &rehearseOn<WriteSetEncryptionMode>},
    {OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP, &rehearseOn<WriteSetEncryptionOneButtonSetup>},
    {OPERATION_WRITE_SET_ENCRYPTION_LOGIN, &rehearseOn<WriteSetEncryptionLogin>},
    {OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS, &rehearseOn<WriteSetEncryptionPasswords>},
    {OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS, &rehearseOn<WriteSetEncryptionRecoveryParams>},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD, &rehearseOn<WriteSetEncryptionBootPassword>},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE, &rehearseOn<WriteSetEncryptionEnableBootPassword>},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE, &rehearseOn<WriteSetEncryptionRemoveBootPassword>},
    {OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES, &rehearseOn<WriteSetEncryptionUnlockVolumes>},
    {OPERATION_WRITE_SET_ENCRYPTION_KEK, &rehearseOn<WriteSetEncryptionKEK>},
    {OPERATION_WRITE_SET_ENCRYPTION_REKEY, &rehearseOn<WriteSetEncryptionRekey>},
    {OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE, &rehearseOn<WriteSetEncryptionLocalKEKCache>},
    {OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK, &rehearseOn<WriteSetEncryptionFirmwareLock>},
    {OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE, &rehearseOn<WriteSetEncryptionReturnToFactory>},
    {OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, &rehearseOn<WriteSetEncryptionRescanKeys>},
    {OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, &rehearseOn<WriteSetEncryptionForeignLocalKeyImport>},
};

} // namespace

struct AssumedOutcomes::Kept {
    explicit Kept(Schema::ArrayController& device) : controller(device), attributes(device), login(device) {}
    ~Kept() { static_cast<Core::AttributeSource&>(controller) = attributes; }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    Schema::ArrayController& controller;
    const Core::AttributeSource attributes;
    const Encryption::KeptLogin login;
};

AssumedOutcomes::AssumedOutcomes() = default;

AssumedOutcomes::~AssumedOutcomes() = default;

std::optional<Core::OperationReturn> AssumedOutcomes::rehearse(Schema::ArrayController& controller,
                                                               std::string_view operation, const Arguments& arguments,
                                                               std::optional<bool> hasEncrypted)
{
    const auto known = std::ranges::find(kKnownOutcomes, operation, &KnownOutcome::operation);
    if (known == std::end(kKnownOutcomes))
        return std::nullopt;
    if (std::ranges::none_of(m_kept, [&](const auto& kept) { return &kept->controller == &controller; }))
        m_kept.push_back(std::make_unique<Kept>(controller));
    return known->rehearse(controller, arguments, hasEncrypted.value_or(hasEncryptedLogicalDrive(controller)));
}

} // namespace Operations
