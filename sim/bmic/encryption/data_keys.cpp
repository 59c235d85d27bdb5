// The keys of logical and physical drives.

#include "commands/payloads/logical_drive.h"
#include "commands/payloads/physical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/encryption/request.h"
#include "sim/bmic/hooks.h"

namespace Sim {
namespace {

using Activity = VolumeCrypto::Activity;

enum KeyType : std::uint32_t {
    kNewControllerKey = 1,
    kNewDriveKey = 2,
    kEncodeKeepingData = 4,
    kEncodeDiscardingData = 8,
    kPlaintext = 16,
};
enum DriveType : std::uint32_t { kLogicalDrive = 0, kPhysicalDrive = 1 };
enum DriveFeature : std::uint16_t { kVolatility = 0, kKeyAction = 1 };
enum KeyAction : std::uint16_t { kBackUp = 0, kRestore = 1, kRemoveBackup = 2, kBackUpAndMakeVolatile = 3 };

constexpr std::uint8_t kStatusWithoutKey = 20;
constexpr std::uint8_t kStatusEncryptionOff = 24;

void describeVolume(const Controller& controller, const LogicalDrive& drive, LOGICAL_DRIVE_STATUS& status)
{
    const auto& volume = drive.state<VolumeCrypto>();
    if (!volume.encrypted)
        return;
    status.bEncryptionFlags = volume.encrypted | volume.awaitsKey << 1 | static_cast<std::uint8_t>(volume.activity);
    status.bAdditionalEncryptionFlags = volume.volatileKeys | volume.backedUp << 1 | volume.keyAction << 2;
    if (status.bUnitStatus == LogicalDrive::kStatusFailed)
        return;
    if (!controller.state<CryptoState>().enabled)
        status.bUnitStatus = kStatusEncryptionOff;
    else if (volume.awaitsKey)
        status.bUnitStatus = kStatusWithoutKey;
}

void describeDrive(const Controller&, const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    constexpr std::uint32_t kEncrypted = 0x2;
    if (device.state<DriveCrypto>().encrypted)
        status.dwMiscDriveFlags = status.dwMiscDriveFlags.value() | kEncrypted;
}

Outcome rekeyAllVolumes(Controller& controller)
{
    for (const LogicalDrive& drive : controller.logicalDrives) {
        auto& volume = drive.state<VolumeCrypto>();
        if (volume.encrypted && controller.state<CryptoState>().slow)
            volume.activity = Activity::Rekeying;
    }
    return good();
}

Outcome changeVolumeKey(LogicalDrive& drive, std::uint32_t keyType, bool slow)
{
    auto& volume = drive.state<VolumeCrypto>();
    if (volume.activity != Activity::None)
        return notNow("the volume's key is being changed");

    switch (keyType) {
    case kNewDriveKey:
        if (!volume.encrypted || volume.awaitsKey || volume.volatileKeys)
            return notNow("the volume has no lasting key");
        volume.activity = slow ? Activity::Rekeying : Activity::None;
        return good();
    case kEncodeKeepingData:
        if (volume.encrypted)
            return notNow("the volume is encrypted already");
        volume = {.encrypted = true, .activity = slow ? Activity::Encoding : Activity::None};
        return good();
    case kEncodeDiscardingData:
        volume = {.encrypted = true};
        drive.loseData();
        return good();
    case kPlaintext:
        if (volume.encrypted)
            drive.loseData();
        volume = {};
        return good();
    default:
        return rejected("no such key type");
    }
}

Outcome changeDriveKey(DriveCrypto& drive, std::uint32_t keyType)
{
    switch (keyType) {
    case kNewDriveKey:
    case kEncodeKeepingData:
        return rejected("the data of a physical drive cannot be rewritten");
    case kEncodeDiscardingData:
    case kPlaintext:
        drive = {.encrypted = keyType == kEncodeDiscardingData};
        return good();
    default:
        return rejected("no such key type");
    }
}

/// Hands the drive that a request names to the handler for its kind.
Outcome forUnit(Controller& controller, std::uint32_t driveType, unsigned number, auto forVolume, auto forDrive)
{
    if (!controller.state<CryptoState>().enabled)
        return notNow("encryption is off");
    if (driveType == kLogicalDrive) {
        LogicalDrive* volume = controller.findLogicalDrive(number);
        return volume ? forVolume(*volume) : noSuchLogicalDrive();
    }
    if (driveType == kPhysicalDrive) {
        const Device* device = controller.findDevice(number);
        return device ? forDrive(device->state<DriveCrypto>()) : noSuchDevice();
    }
    return rejected("no such drive type");
}

Outcome changeKey(Controller& controller, const ENCRYPTION_REKEY& sent)
{
    const auto& state = controller.state<CryptoState>();
    if (sent.dwKeyType == kNewControllerKey)
        return state.enabled ? rekeyAllVolumes(controller) : notNow("encryption is off");
    return forUnit(
        controller, sent.dwDriveType, sent.dwIndex,
        [&](LogicalDrive& drive) { return changeVolumeKey(drive, sent.dwKeyType, state.slow); },
        [&](DriveCrypto& drive) { return changeDriveKey(drive, sent.dwKeyType); });
}

/// For a logical or a physical drive.
Outcome setVolatility(auto& unit, const ENCRYPTION_DRIVE_FEATURES& sent)
{
    if (sent.wFeature != kVolatility || sent.wOption > 1)
        return rejected("no such feature or option");
    if (!unit.encrypted)
        return notNow("the drive is not encrypted");
    unit.volatileKeys = sent.wOption == 1;
    return good();
}

Outcome actOnKeys(VolumeCrypto& volume, std::uint16_t action, const CryptoState& state)
{
    if (!volume.encrypted || state.standalone)
        return notNow("there is no key, or no key manager to keep it");

    switch (action) {
    case kBackUp:
    case kBackUpAndMakeVolatile:
        volume.backedUp = true;
        volume.volatileKeys |= action == kBackUpAndMakeVolatile;
        return good();
    case kRestore:
        if (!volume.backedUp)
            return notNow("the key manager has no backup");
        volume.awaitsKey = false;
        return good();
    case kRemoveBackup:
        volume.backedUp = false;
        return good();
    default:
        return rejected("no such action");
    }
}

Outcome setDriveFeature(Controller& controller, const ENCRYPTION_DRIVE_FEATURES& sent)
{
    const auto forVolume = [&](LogicalDrive& drive) {
        auto& volume = drive.state<VolumeCrypto>();
        return sent.wFeature == kKeyAction ? actOnKeys(volume, sent.wOption, controller.state<CryptoState>())
                                           : setVolatility(volume, sent);
    };
    return forUnit(controller, sent.dwDriveType, sent.dwDriveNumber, forVolume,
                   [&](DriveCrypto& drive) { return setVolatility(drive, sent); });
}

/// Whatever key is offered or found is taken to be the right one. A volatile key comes back only from its backup.
template <typename Payload>
Outcome endKeyWaits(Controller& controller, const Payload&)
{
    for (const LogicalDrive& drive : controller.logicalDrives) {
        auto& volume = drive.state<VolumeCrypto>();
        volume.awaitsKey &= volume.volatileKeys;
    }
    return good();
}

const AmendVolumeStatus kVolumeStatus{describeVolume};
const AmendDeviceIdentity kDriveIdentity{describeDrive};

const OnVolumeCreated kCreated{[](Controller& controller, LogicalDrive& drive) {
    drive.state<VolumeCrypto>().encrypted = controller.state<CryptoState>().enabled;
}};

const OnRestart kRestart{[](Controller& controller) {
    for (const LogicalDrive& drive : controller.logicalDrives) {
        auto& volume = drive.state<VolumeCrypto>();
        volume.awaitsKey |= volume.volatileKeys;
    }
}};

const BmicCommands kCommands{
    subCommand<0x10, changeKey, RoleCapability::Rekey>(),
    subCommand<0x17, endKeyWaits<ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT>, RoleCapability::ImportKEK>(),
    subCommand<0x18, endKeyWaits<ENCRYPTION_RESCAN_KEYS>>(),
    subCommand<0x22, setDriveFeature, RoleCapability::ManageVolatileKeys>(),
};

} // namespace
} // namespace Sim
