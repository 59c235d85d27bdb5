// The encryption commands. They share one opcode; the sub-command in the parameter tells them apart.
#pragma once

#include "commands/payloads/encryption_requests.h"
#include "commands/payloads/encryption_status.h"
#include "commands/trait.h"

template <class Payload>
using EncryptionTrait = Trait<0x1E, To::Controller, Payload>;

// clang-format off
struct SenseEncryptionBootPasswordStatusTrait : EncryptionTrait<ENCRYPTION_BOOT_PASSWORD_STATUS> {};
struct SenseEncryptionBootStatusTrait : EncryptionTrait<ENCRYPTION_BOOT_STATUS> {};
struct SenseEncryptionGetKeyTrait : EncryptionTrait<ENCRYPTION_GET_KEY> {};
struct SenseEncryptionGetServerNameTrait : EncryptionTrait<ENCRYPTION_GET_SERVER> {};
struct SenseEncryptionIKEKStatusTrait : EncryptionTrait<ENCRYPTION_IKEK_STATUS> {};
struct SenseEncryptionKeyManagerStatusTrait : EncryptionTrait<ENCRYPTION_KEY_MANAGER_STATUS> {};
struct SenseEncryptionLocalKEKCacheAttributesTrait : EncryptionTrait<ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES> {};
struct SenseEncryptionPasswordStatusTrait : EncryptionTrait<ENCRYPTION_PASSWORD_STATUS> {};
struct SenseEncryptionRoleAttributesTrait : EncryptionTrait<ENCRYPTION_ROLE_ATTRIBUTES> {};
struct SetEncryptionBootPasswordTrait : EncryptionTrait<ENCRYPTION_BOOT_PASSWORD> {};
struct SetEncryptionDriveSpecificFeaturesTrait : EncryptionTrait<ENCRYPTION_DRIVE_FEATURES> {};
struct SetEncryptionForeignLocalKeyTrait : EncryptionTrait<ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT> {};
struct SetEncryptionIKEKTrait : EncryptionTrait<ENCRYPTION_IKEK> {};
struct SetEncryptionLocalKEKCacheTrait : EncryptionTrait<ENCRYPTION_LOCAL_KEK_CACHE> {};
struct SetEncryptionLocalKEKTrait : EncryptionTrait<ENCRYPTION_LOCAL_KEK> {};
struct SetEncryptionLockFirmwareTrait : EncryptionTrait<ENCRYPTION_LOCK_FIRMWARE> {};
struct SetEncryptionModeTrait : EncryptionTrait<ENCRYPTION_SET_MODE> {};
struct SetEncryptionPasswordTrait : EncryptionTrait<ENCRYPTION_PASSWORD> {};
struct SetEncryptionRecoveryParamsTrait : EncryptionTrait<ENCRYPTION_PASSWORD_RECOVERY_PARAMS> {};
struct SetEncryptionRecoveryTrait : EncryptionTrait<ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK> {};
struct SetEncryptionRekeyTrait : EncryptionTrait<ENCRYPTION_REKEY> {};
struct SetEncryptionRescanKeysTrait : EncryptionTrait<ENCRYPTION_RESCAN_KEYS> {};
struct SetEncryptionReturnToFactoryTrait : EncryptionTrait<ENCRYPTION_RETURN_TO_FACTORY> {};
struct SetEncryptionRoleServicesResetTrait : EncryptionTrait<ENCRYPTION_ROLE_SERVICES_RESET> {};
struct SetEncryptionRoleServicesTrait : EncryptionTrait<ENCRYPTION_ROLE_SERVICES> {};
struct SetEncryptionServerNameTrait : EncryptionTrait<ENCRYPTION_SERVER_NAME> {};
struct SetEncryptionUnlockVolumesTrait : EncryptionTrait<ENCRYPTION_UNLOCK_VOLUMES> {};
struct VerifyEncryptionPasswordTrait : EncryptionTrait<ENCRYPTION_VERIFY_PASSWORD> {};
// clang-format on
