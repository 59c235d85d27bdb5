#pragma once

#include <cstdint>
#include <string>

/// Who can be logged in to a controller's encryption firmware. The numbers are the controller's.
enum class EncryptionRole : std::int32_t { Nobody = -1, CryptoOfficer = 0, User = 1 };

/// Whether a rule tests the rights of the role that is logged in, which only the controller can tell (Judged), or takes
/// them to allow what it asks (Granted): what a rule refuses then, it refuses whatever those rights are.
enum class Rights { Judged, Granted };

/// What a role may be allowed to do: one bit of its entry in the controller's role table.
enum class RoleCapability : std::uint32_t {
    None = 0, ///< Everybody has it.
    SetTime = 0x1,
    SetIKEK = 0x2,
    SetServer = 0x4,
    SetPassword = 0x8,
    SetMode = 0x10,
    SetLocalKEKCache = 0x20,
    Rekey = 0x40,
    LockFirmware = 0x80,
    ReturnToFactory = 0x100,
    SetLocalKeyParameters = 0x200,
    VerifyPassword = 0x400,
    SetRecoveryParameters = 0x800,
    CheckRecoveryParameters = 0x1000,
    SetBootPassword = 0x2000,
    SuspendBootPassword = 0x4000,
    ImportKEK = 0x8000,
    RemoveBootPassword = 0x10000,
    GetPasswordStatus = 0x20000,
    DelegateService = 0x40000,
    ChangeCryptoPassword = 0x80000,
    ChangeUserPassword = 0x100000,
    RestoreDefaults = 0x200000,
    SetLocalMasterKeyName = 0x400000,
    ManageVolatileKeys = 0x800000,
};

/// One entry of a controller's role table.
struct RoleEntry {
    EncryptionRole role = EncryptionRole::Nobody;
    std::string name;
    std::uint32_t capabilities = 0;

    bool grants(RoleCapability capability) const { return capabilities & static_cast<std::uint32_t>(capability); }
};
