// What a controller tells of its encryption: in its identify data, and in pages of their own.

#include "commands/payloads/controller_identity.h"
#include "commands/payloads/encryption_status.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/encryption/request.h"
#include "sim/bmic/hooks.h"

namespace Sim {
namespace {

// In dwExtraControllerFlags: whether data may pass unencrypted.
enum Bypass : std::uint32_t { kAlwaysBypassed = 0, kSometimesBypassed = 1, kNeverBypassed = 2 };

constexpr std::uint32_t bitIf(bool condition, unsigned bit)
{
    return static_cast<std::uint32_t>(condition) << bit;
}

void announceEncryption(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const auto& state = controller.state<CryptoState>();
    const std::pair<unsigned, bool> statusBits[] = {
        {0, state.enabled},
        {2, state.standalone},
        {3, state.selfTestFailed},
        {10, state.keyCacheControl & CryptoSetup::kKeyCacheEnabled},
        {11, state.officerPassword.secret.isSet()},
        {12, state.userPassword.secret.isSet()},
        {14, state.firmwareLocked},
        {16, state.recoveryAnswer.isSet()},
        {17, state.localKey.isSet()},
        {18, state.locked && hasEncryptedVolumes(controller)},
        {19, state.mixedVolumes},
        {24, state.keysNotReady},
        {25, state.bootPassword.secret.isSet()}, // suspended or not
        {27, state.remoteKey.isSet()},
        {28, state.keyCacheControl & CryptoSetup::kSkipsBootPassword},
    };
    std::uint32_t status = 0;
    for (const auto& [bit, isSet] : statusBits)
        status |= bitIf(isSet, bit);
    constexpr unsigned kFactoryResetReasonShift = 20;
    identity.dwEncryptionStatus = status | std::uint32_t{state.factoryResetReason} << kFactoryResetReasonShift;

    const Bypass bypass = !state.enabled ? kAlwaysBypassed : state.mixedVolumes ? kSometimesBypassed : kNeverBypassed;
    identity.dwExtraControllerFlags = identity.dwExtraControllerFlags.value() | bypass;
}

ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES keyCache(CryptoState& state)
{
    ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES page{};
    page.dwSupportedBits = state.keyCacheSupport;
    page.wMaxRetryAttempts = CryptoState::kMaxRetryAttempts;
    page.wCurrentRetryAttempts = state.retryAttempts;
    page.wMinRetryInterval = CryptoState::kMinRetryInterval;
    page.wMaxRetryInterval = CryptoState::kMaxRetryInterval;
    page.wCurrentRetryInterval = state.retryInterval;
    page.dwFlags = state.keyCacheControl;
    return page;
}

ENCRYPTION_ROLE_ATTRIBUTES roles(CryptoState& state)
{
    ENCRYPTION_ROLE_ATTRIBUTES page{};
    page.dwNumberOfROles = 3;
    setText(page.bRoleType0, "Crypto Officer");
    page.dwSupportedDetailField0 = CryptoSetup::kEveryRight;
    page.bRoleValue1 = 1;
    setText(page.bRoleType1, "User");
    page.dwSupportedDetailField1 = state.userRights;
    page.bRoleValue2 = 2;
    setText(page.bRoleType2, "Nobody");
    return page;
}

ENCRYPTION_PASSWORD_RECOVERY recoveryQuestion(CryptoState& state)
{
    ENCRYPTION_PASSWORD_RECOVERY page{};
    setText(page.bQuestion, state.recoveryQuestion);
    return page;
}

/// There is no key to hand out: only its digest is kept.
ENCRYPTION_GET_KEY key(CryptoState&)
{
    return {};
}

ENCRYPTION_GET_SERVER serverName(CryptoState& state)
{
    ENCRYPTION_GET_SERVER page{};
    setText(page.bServerName, state.serverName);
    return page;
}

ENCRYPTION_BOOT_PASSWORD_STATUS bootPassword(CryptoState& state)
{
    constexpr unsigned kAttemptsShift = 12;
    ENCRYPTION_BOOT_PASSWORD_STATUS page{};
    page.wStatus = bitIf(state.bootPassword.secret.isSet(), 0) | bitIf(state.locked, 1) |
                   bitIf(state.bootPasswordSuspended, 2) | state.bootPassword.attemptsLeft << kAttemptsShift;
    return page;
}

/// Unless a sequence is given, the key manager delivers at once.
KeyStatus nextKeyStatus(CryptoState& state)
{
    if (state.keyStatus.empty())
        return state.remoteKey.isSet() ? KeyStatus{KeyStatus::kObtained, 0, KeyStatus::kObtained} : KeyStatus();
    const KeyStatus next = state.keyStatus.front();
    if (state.keyStatus.size() > 1)
        state.keyStatus.erase(state.keyStatus.begin());
    return next;
}

ENCRYPTION_IKEK_STATUS keyRetrieval(CryptoState& state)
{
    const KeyStatus status = nextKeyStatus(state);
    return {status.key, status.replacement, status.controllerKey, {}};
}

ENCRYPTION_BOOT_STATUS bootStatus(CryptoState& state)
{
    constexpr unsigned kBadBootPasswordBit = 3;
    ENCRYPTION_BOOT_STATUS page{};
    page.dwCompleteStatus = state.enabled;
    page.dwBootStatus = bitIf(state.locked, kBadBootPasswordBit);
    return page;
}

ENCRYPTION_PASSWORD_STATUS loginAttempts(CryptoState& state)
{
    ENCRYPTION_PASSWORD_STATUS page{};
    page.dwNumberOfRoles = 2;
    page.dwCryptoAttemptsRemaining = state.officerPassword.attemptsLeft;
    page.dwUserAttemptsRemaining = state.userPassword.attemptsLeft;
    return page;
}

ENCRYPTION_KEY_MANAGER_STATUS keyManager(CryptoState& state)
{
    constexpr std::uint8_t kConnectionIsKnown = 3;
    if (!state.keyManagerConnection)
        return {};
    return {kConnectionIsKnown, *state.keyManagerConnection, {}};
}

template <std::uint32_t Number, auto Fill>
BmicCommands::Row page()
{
    const auto serve = [](BmicRequest& request) {
        const Outcome support = checkEncryptionSupport(request.controller);
        return support.isOk() ? request.answerWith(Fill(request.controller.state<CryptoState>())) : support;
    };
    return {kEncryptionOpcode, Direction::In, serve, 0, parameterIs<Number>};
}

const AmendIdentity kIdentity{announceEncryption};

const BmicCommands kCommands{
    page<1, keyCache>(),      page<2, roles>(),        page<3, recoveryQuestion>(), page<4, key>(),
    page<5, serverName>(),    page<6, bootPassword>(), page<7, keyRetrieval>(),     page<8, bootStatus>(),
    page<9, loginAttempts>(), page<10, keyManager>(),
};

} // namespace
} // namespace Sim
