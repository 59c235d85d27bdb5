// What the encryption commands send. Most carry the password and role of whoever is logged in. Texts are cut
// to their member and need no terminator.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define ENCRYPTION_SET_MODE_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)    \
    F(16, KV_DWORD, dwRole)         \
    F(20, KV_DWORD, dwAction)       \
    F(24, KV_BYTE, reserved1, 488)
/// Action bits: 0 encryption, 1 standalone mode, 2 mixed volumes.
PAYLOAD(ENCRYPTION_SET_MODE, 512);

#define ENCRYPTION_RETURN_TO_FACTORY_ROWS(F) \
    F(0, KV_DWORD, dwAction)                 \
    F(4, KV_BYTE, bKEK, 64)                  \
    F(68, KV_BYTE, bPassword, 16)            \
    F(84, KV_DWORD, dwRole)                  \
    F(88, KV_BYTE, reserved1, 424)
PAYLOAD(ENCRYPTION_RETURN_TO_FACTORY, 512);

#define ENCRYPTION_LOCK_FIRMWARE_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)         \
    F(16, KV_DWORD, dwRole)              \
    F(20, KV_DWORD, dwAction)            \
    F(24, KV_BYTE, reserved1, 488)
/// Action 0 locks, 1 unlocks.
PAYLOAD(ENCRYPTION_LOCK_FIRMWARE, 512);

#define ENCRYPTION_PASSWORD_ROWS(F)  \
    F(0, KV_DWORD, dwMyRole)         \
    F(4, KV_BYTE, bMyPassword, 16)   \
    F(20, KV_DWORD, dwRoleToChange)  \
    F(24, KV_BYTE, bNewPassword, 16) \
    F(40, KV_BYTE, reserved1, 472)
PAYLOAD(ENCRYPTION_PASSWORD, 512);

#define ENCRYPTION_VERIFY_PASSWORD_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)           \
    F(16, KV_DWORD, dwRole)                \
    F(20, KV_BYTE, reserved1, 492)
PAYLOAD(ENCRYPTION_VERIFY_PASSWORD, 512);

#define ENCRYPTION_LOCAL_KEK_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)     \
    F(16, KV_DWORD, dwRole)          \
    F(20, KV_BYTE, bLocalKEK, 32)    \
    F(52, KV_BYTE, reserved1, 460)
/// Names the master key of a controller in standalone mode.
PAYLOAD(ENCRYPTION_LOCAL_KEK, 512);

#define ENCRYPTION_IKEK_ROWS(F)    \
    F(0, KV_BYTE, bPassword, 16)   \
    F(16, KV_DWORD, dwRole)        \
    F(20, KV_BYTE, bIKEK, 64)      \
    F(84, KV_BYTE, reserved1, 428)
/// Names the master key that a remote key manager holds.
PAYLOAD(ENCRYPTION_IKEK, 512);

#define ENCRYPTION_REKEY_ROWS(F)   \
    F(0, KV_BYTE, bPassword, 16)   \
    F(16, KV_DWORD, dwRole)        \
    F(20, KV_DWORD, dwKeyType)     \
    F(24, KV_DWORD, dwIndex)       \
    F(28, KV_DWORD, dwDriveType)   \
    F(32, KV_BYTE, reserved1, 480)
/// Key type: 1 controller, 2 one drive, 4 encode keeping data, 8 encode dropping it, 16 back to plaintext.
PAYLOAD(ENCRYPTION_REKEY, 512);

#define ENCRYPTION_PASSWORD_RECOVERY_PARAMS_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)                    \
    F(16, KV_DWORD, dwRole)                         \
    F(20, KV_BYTE, bQuestion, 256)                  \
    F(276, KV_BYTE, bAnswer, 64)                    \
    F(340, KV_BYTE, reserved1, 172)
PAYLOAD(ENCRYPTION_PASSWORD_RECOVERY_PARAMS, 512);

#define ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK_ROWS(F) \
    F(0, KV_BYTE, bAnswer, 64)                            \
    F(64, KV_BYTE, bNewPassword, 16)                      \
    F(80, KV_BYTE, reserved1, 432)
PAYLOAD(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK, 512);

#define ENCRYPTION_SERVER_NAME_ROWS(F) \
    F(0, KV_BYTE, bServerName, 64)     \
    F(64, KV_BYTE, reserved1, 448)
PAYLOAD(ENCRYPTION_SERVER_NAME, 512);

#define ENCRYPTION_RESCAN_KEYS_ROWS(F) F(0, KV_BYTE, reserved1, 512)
PAYLOAD(ENCRYPTION_RESCAN_KEYS, 512);

#define ENCRYPTION_BOOT_PASSWORD_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)         \
    F(16, KV_DWORD, dwRole)              \
    F(20, KV_BYTE, bBootPassword, 128)   \
    F(148, KV_BYTE, reserved1, 364)
PAYLOAD(ENCRYPTION_BOOT_PASSWORD, 512);

#define ENCRYPTION_UNLOCK_VOLUMES_ROWS(F) \
    F(0, KV_BYTE, bCount)                 \
    F(1, KV_BYTE, bBootPassword, 3968)    \
    F(3969, KV_BYTE, reserved1, 127)
PAYLOAD(ENCRYPTION_UNLOCK_VOLUMES, 4096);

#define ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)                    \
    F(16, KV_DWORD, dwRole)                         \
    F(20, KV_BYTE, bKeyName, 32)                    \
    F(52, KV_BYTE, reserved1, 460)
PAYLOAD(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, 512);

#define ENCRYPTION_LOCAL_KEK_CACHE_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)           \
    F(16, KV_DWORD, dwRole)                \
    F(20, KV_DWORD, dwControl)             \
    F(24, KV_WORD, wRetryAttempts)         \
    F(26, KV_WORD, wRetryInterval)         \
    F(28, KV_BYTE, reserved1, 484)
PAYLOAD(ENCRYPTION_LOCAL_KEK_CACHE, 512);

#define ENCRYPTION_ROLE_SERVICES_ROWS(F) \
    F(0, KV_DWORD, dwRole)               \
    F(4, KV_BYTE, bPassword, 16)         \
    F(20, KV_DWORD, dwRoleToModify)      \
    F(24, KV_DWORD, dwNewCaps)           \
    F(28, KV_BYTE, reserved1, 484)
PAYLOAD(ENCRYPTION_ROLE_SERVICES, 512);

#define ENCRYPTION_ROLE_SERVICES_RESET_ROWS(F) \
    F(0, KV_DWORD, dwRole)                     \
    F(4, KV_BYTE, bPassword, 16)               \
    F(20, KV_BYTE, reserved1, 492)
PAYLOAD(ENCRYPTION_ROLE_SERVICES_RESET, 512);

#define ENCRYPTION_DRIVE_FEATURES_ROWS(F) \
    F(0, KV_BYTE, bPassword, 16)          \
    F(16, KV_DWORD, dwRole)               \
    F(20, KV_WORD, wFeature)              \
    F(22, KV_WORD, wOption)               \
    F(24, KV_DWORD, dwDriveNumber)        \
    F(28, KV_DWORD, dwDriveType)          \
    F(32, KV_BYTE, reserved1, 480)
PAYLOAD(ENCRYPTION_DRIVE_FEATURES, 512);
// clang-format on
