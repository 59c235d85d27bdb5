// The master key and the mode, from the factory state and back to it.

#include "sim/bmic/encryption/request.h"

namespace Sim {
namespace {

enum ModeBit : std::uint32_t { kEnable = 0x1, kStandalone = 0x2, kMixedVolumes = 0x4, kEveryModeBit = 0xF };
enum LockAction : std::uint32_t { kLock = 0, kUnlock = 1 };

constexpr std::uint32_t kReturnToFactory = 1;
constexpr std::uint32_t kHasKeyCache = 0x1;

Outcome replaceKey(Secret& key, ByteView field)
{
    const Secret replacement = Secret::in(field);
    if (!replacement.isSet())
        return rejected("an empty master key");
    key = replacement;
    return good();
}

Outcome setLocalKey(Controller& controller, const ENCRYPTION_LOCAL_KEK& sent)
{
    return replaceKey(controller.state<CryptoState>().localKey, sent.bLocalKEK);
}

Outcome setRemoteKey(Controller& controller, const ENCRYPTION_IKEK& sent)
{
    return replaceKey(controller.state<CryptoState>().remoteKey, sent.bIKEK);
}

Outcome setMode(Controller& controller, const ENCRYPTION_SET_MODE& sent)
{
    auto& state = controller.state<CryptoState>();
    const std::uint32_t mode = sent.dwAction;
    if (mode & ~kEveryModeBit)
        return rejected("no such mode");
    if (state.selfTestFailed)
        return denied("the self-test has failed");
    if ((mode & kEnable) && !(mode & kStandalone ? state.localKey : state.remoteKey).isSet())
        return notNow("there is no master key for that mode");
    state.enabled = mode & kEnable;
    state.standalone = mode & kStandalone;
    state.mixedVolumes = mode & kMixedVolumes;
    return good();
}

Outcome setKeyCache(Controller& controller, const ENCRYPTION_LOCAL_KEK_CACHE& sent)
{
    auto& state = controller.state<CryptoState>();
    if (!(state.keyCacheSupport & kHasKeyCache))
        return notNow("there is no key cache");
    // A host that was not told of the interval sends 0 for it.
    if (sent.wRetryAttempts > CryptoState::kMaxRetryAttempts || sent.wRetryInterval > CryptoState::kMaxRetryInterval)
        return rejected("a retry setting is out of range");
    state.keyCacheControl = sent.dwControl;
    state.retryAttempts = sent.wRetryAttempts;
    state.retryInterval = std::max(sent.wRetryInterval.value(), CryptoState::kMinRetryInterval);
    return good();
}

Outcome lockFirmware(Controller& controller, const ENCRYPTION_LOCK_FIRMWARE& sent)
{
    if (sent.dwAction != kLock && sent.dwAction != kUnlock)
        return rejected("no such action");
    controller.state<CryptoState>().firmwareLocked = sent.dwAction == kLock;
    return good();
}

Outcome setServerName(Controller& controller, const ENCRYPTION_SERVER_NAME& sent)
{
    controller.state<CryptoState>().serverName = Common::ByteView(sent.bServerName).text();
    return good();
}

Outcome returnToFactory(Controller& controller, const ENCRYPTION_RETURN_TO_FACTORY& sent)
{
    CryptoSetup& setup = controller.state<CryptoState>();
    if (sent.dwAction != kReturnToFactory)
        return rejected("no such action");

    const std::size_t keyLength = setup.standalone ? sizeof ENCRYPTION_LOCAL_KEK::bLocalKEK : sizeof sent.bKEK;
    const Secret offered = Secret::in(ByteView(sent.bKEK).first(keyLength));
    if (hasEncryptedVolumes(controller) && setup.masterKey().isSet() && !setup.masterKey().matches(offered))
        return denied("wrong master key");

    setup = {};
    for (const LogicalDrive& drive : controller.logicalDrives) {
        auto& volume = drive.state<VolumeCrypto>();
        volume.awaitsKey = volume.encrypted;
    }
    return good();
}

// Whoever may set the mode may also set the key that it needs.
const BmicCommands kCommands{
    subCommand<0x0A, setRemoteKey, RoleCapability::SetIKEK, RoleCapability::SetMode>(),
    subCommand<0x0B, setServerName>(),
    subCommand<0x0D, setMode, RoleCapability::SetMode>(),
    subCommand<0x0E, setKeyCache, RoleCapability::SetLocalKEKCache>(),
    subCommand<0x11, lockFirmware, RoleCapability::LockFirmware>(),
    subCommand<0x12, returnToFactory>(),
    subCommand<0x13, setLocalKey, RoleCapability::SetIKEK, RoleCapability::SetMode,
               RoleCapability::SetLocalMasterKeyName>(),
};

} // namespace
} // namespace Sim
