#include "operations/registry/classes/catalogue.h"

#include "operations/encryption/access/boot_password_state.h"
#include "operations/encryption/access/password_change.h"
#include "operations/encryption/access/recovery_and_boot.h"
#include "operations/encryption/access/role_rights.h"
#include "operations/encryption/access/unlock_volumes.h"
#include "operations/encryption/controller/clear_server.h"
#include "operations/encryption/controller/firmware_lock.h"
#include "operations/encryption/controller/key_cache.h"
#include "operations/encryption/controller/mode_enable.h"
#include "operations/encryption/controller/server_name.h"
#include "operations/encryption/drives/crypto_erase.h"
#include "operations/encryption/drives/disable_on_unit.h"
#include "operations/encryption/drives/encode.h"
#include "operations/encryption/drives/rekey.h"
#include "operations/encryption/drives/volatile_key_action.h"
#include "operations/encryption/drives/volatile_options.h"
#include "operations/encryption/logins/login.h"
#include "operations/encryption/setup/encryption_mode.h"
#include "operations/encryption/setup/foreign_key.h"
#include "operations/encryption/setup/key_management.h"
#include "operations/encryption/setup/key_rescan.h"
#include "operations/encryption/setup/one_button.h"
#include "operations/encryption/setup/password_skip.h"
#include "operations/encryption/setup/return_to_factory.h"
#include "operations/encryption/setup/server_setup.h"

namespace Operations {

CreatorList encryptionClasses()
{
    return {
        creatorOf<WriteClearEncryptionModeServer>(),
        creatorOf<WriteSetEncryptionEnableBootPassword>(),
        creatorOf<WriteSetEncryptionFirmwareLock>(),
        creatorOf<WriteSetEncryptionLocalKEKCache>(),
        creatorOf<WriteSetEncryptionManageUser>(),
        creatorOf<WriteSetEncryptionModeEnable>(),
        creatorOf<WriteSetEncryptionRekey>(),
        creatorOf<WriteSetEncryptionRemoveBootPassword>(),
        creatorOf<WriteSetEncryptionResetRoles>(),
        creatorOf<WriteSetEncryptionSetServerName>(),
        creatorOf<WriteSetEncryptionVolatileKey>(),
        creatorOf<WriteSetEncryptionLogin>(),
        creatorOf<WriteSetEncryptionLogout>(),
        creatorOf<WriteSetEncryptionMode>(),
        creatorOf<WriteSetEncryptionOneButtonSetup>(),
        creatorOf<WriteSetEncryptionReturnToFactory>(),
        creatorOf<WriteSetEncryptionUnlockVolumes>(),
        creatorOf<WriteSetEncryptionPasswords>(),
        creatorOf<WriteSetEncryptionKEK>(),
        creatorOf<WriteSetEncryptionModeKeyName>(),
        creatorOf<WriteSetEncryptionModeKeyManager>(),
        creatorOf<WriteSetEncryptionModeMixedVols>(),
        creatorOf<WriteSetEncryptionEncode>(),
        creatorOf<WriteSetEncryptionCryptoErase>(),
        creatorOf<WriteSetEncryptionDisableOnUnit>(),
        creatorOf<WriteSetEncryptionDriveOptions>(),
        creatorOf<WriteSetEncryptionRecoveryParams>(),
        creatorOf<WriteSetEncryptionBootPassword>(),
        creatorOf<WriteSetEncryptionRescanKeys>(),
        creatorOf<WriteSetEncryptionRecoverPassword>(),
        creatorOf<WriteSetEncryptionForeignLocalKeyImport>(),
        creatorOf<WriteSetEncryptionControllerPasswordSkip>(),
        creatorOf<WriteSetEncryptionModeServer>(),
    };
}

} // namespace Operations
