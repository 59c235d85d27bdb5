// What the encryption commands return.
#pragma once

#include "commands/payloads/payload.h"

#include <algorithm>

// clang-format off
#define ENCRYPTION_PASSWORD_RECOVERY_ROWS(F) \
    F(0, KV_BYTE, bQuestion, 256)            \
    F(256, KV_BYTE, reserved1, 256)
PAYLOAD(ENCRYPTION_PASSWORD_RECOVERY, 512);

#define ENCRYPTION_GET_KEY_ROWS(F) \
    F(0, KV_BYTE, bKey, 32)        \
    F(32, KV_BYTE, reserved1, 480)
PAYLOAD(ENCRYPTION_GET_KEY, 512);

#define ENCRYPTION_GET_SERVER_ROWS(F) \
    F(0, KV_BYTE, bServerName, 64)    \
    F(64, KV_BYTE, reserved1, 448)
PAYLOAD(ENCRYPTION_GET_SERVER, 512);

#define ENCRYPTION_BOOT_PASSWORD_STATUS_ROWS(F) \
    F(0, KV_WORD, wStatus)                      \
    F(2, KV_BYTE, reserved1, 510)
PAYLOAD(ENCRYPTION_BOOT_PASSWORD_STATUS, 512);

#define ENCRYPTION_BOOT_STATUS_ROWS(F) \
    F(0, KV_DWORD, dwCompleteStatus)   \
    F(4, KV_DWORD, dwBootStatus)       \
    F(8, KV_BYTE, reserved1, 504)
/// Why logical drives are disabled; valid only when dwCompleteStatus is 1.
PAYLOAD(ENCRYPTION_BOOT_STATUS, 512);

#define ENCRYPTION_PASSWORD_STATUS_ROWS(F)          \
    F(0, KV_DWORD, dwNumberOfRoles)                 \
    F(4, KV_DWORD, dwCryptoAttemptsRemaining)       \
    F(8, KV_DWORD, dwCryptoLockoutSecondsRemaining) \
    F(12, KV_DWORD, dwUserAttemptsRemaining)        \
    F(16, KV_DWORD, dwUserLockoutSecondsRemaining)  \
    F(20, KV_BYTE, reserved1, 492)
PAYLOAD(ENCRYPTION_PASSWORD_STATUS, 512);

#define ENCRYPTION_KEY_MANAGER_STATUS_ROWS(F) \
    F(0, KV_BYTE, bRetreivalStatus)           \
    F(1, KV_BYTE, bConnectionStatus)          \
    F(2, KV_BYTE, reserved1, 510)
PAYLOAD(ENCRYPTION_KEY_MANAGER_STATUS, 512);

#define ENCRYPTION_IKEK_STATUS_ROWS(F) \
    F(0, KV_BYTE, bIkek)               \
    F(1, KV_BYTE, bIkekReset)          \
    F(2, KV_BYTE, bControllerKey)      \
    F(3, KV_BYTE, reserved1, 509)
/// The state of the master key, of its reset and of the controller key.
PAYLOAD(ENCRYPTION_IKEK_STATUS, 512);

#define ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES_ROWS(F) \
    F(0, KV_DWORD, dwSupportedBits)                   \
    F(4, KV_WORD, wMinRetryAttempts)                  \
    F(6, KV_WORD, wMaxRetryAttempts)                  \
    F(8, KV_WORD, wCurrentRetryAttempts)              \
    F(10, KV_WORD, wMinRetryInterval)                 \
    F(12, KV_WORD, wMaxRetryInterval)                 \
    F(14, KV_WORD, wCurrentRetryInterval)             \
    F(16, KV_DWORD, dwFlags)                          \
    F(20, KV_BYTE, reserved1, 492)
PAYLOAD(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, 512);

#define ENCRYPTION_ROLE_ATTRIBUTES_ROWS(F)    \
    F(0, KV_DWORD, dwNumberOfROles)           \
    F(4, KV_BYTE, bRoleValue0)                \
    F(5, KV_BYTE, bRoleType0, 15)             \
    F(20, KV_DWORD, dwSupportedDetailField0)  \
    F(24, KV_BYTE, bRoleValue1)               \
    F(25, KV_BYTE, bRoleType1, 15)            \
    F(40, KV_DWORD, dwSupportedDetailField1)  \
    F(44, KV_BYTE, bRoleValue2)               \
    F(45, KV_BYTE, bRoleType2, 15)            \
    F(60, KV_DWORD, dwSupportedDetailField2)  \
    F(64, KV_BYTE, bRoleValue3)               \
    F(65, KV_BYTE, bRoleType3, 15)            \
    F(80, KV_DWORD, dwSupportedDetailField3)  \
    F(84, KV_BYTE, bRoleValue4)               \
    F(85, KV_BYTE, bRoleType4, 15)            \
    F(100, KV_DWORD, dwSupportedDetailField4) \
    F(104, KV_BYTE, bRoleValue5)              \
    F(105, KV_BYTE, bRoleType5, 15)           \
    F(120, KV_DWORD, dwSupportedDetailField5) \
    F(124, KV_BYTE, bRoleValue6)              \
    F(125, KV_BYTE, bRoleType6, 15)           \
    F(140, KV_DWORD, dwSupportedDetailField6) \
    F(144, KV_BYTE, bRoleValue7)              \
    F(145, KV_BYTE, bRoleType7, 15)           \
    F(160, KV_DWORD, dwSupportedDetailField7) \
    F(164, KV_BYTE, bRoleValue8)              \
    F(165, KV_BYTE, bRoleType8, 15)           \
    F(180, KV_DWORD, dwSupportedDetailField8) \
    F(184, KV_BYTE, bRoleValue9)              \
    F(185, KV_BYTE, bRoleType9, 15)           \
    F(200, KV_DWORD, dwSupportedDetailField9) \
    F(204, KV_BYTE, reserved1, 308)
/// A count and ten entries of role number, role name and capability bits.
PAYLOAD(ENCRYPTION_ROLE_ATTRIBUTES, 512);
// clang-format on

/// The number of valid role entries, at most the ten that the answer has room for.
inline size_t roleCount(const ENCRYPTION_ROLE_ATTRIBUTES& roles)
{
    constexpr size_t kMaxRoles = 10;
    return std::min<size_t>(roles.dwNumberOfROles, kMaxRoles);
}
