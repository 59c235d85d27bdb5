#include "sim/bmic/encryption/state.h"

#include "common/checksum.h"
#include "common/hex.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::string_view kDigestMark = "digest:";

constexpr Spelling<VolumeCrypto::Activity> kActivities[] = {
    {VolumeCrypto::Activity::None, "none"},         {VolumeCrypto::Activity::AwaitsRekey, "awaitsRekey"},
    {VolumeCrypto::Activity::Rekeying, "rekeying"}, {VolumeCrypto::Activity::AwaitsEncode, "awaitsEncode"},
    {VolumeCrypto::Activity::Encoding, "encoding"},
};

const StoredState<Controller, CryptoState> kStoredController;
const StoredState<LogicalDrive, VolumeCrypto> kStoredVolume;
const StoredState<Device, DriveCrypto> kStoredDrive;

} // namespace

Secret::Secret(std::string_view text)
{
    if (!text.empty())
        m_digest = std::string(kDigestMark) + dwordToHex(Common::crc32Of(text));
}

Secret Secret::in(ByteView field)
{
    return Secret(Common::ByteView(field).text());
}

void Secret::describeAs(std::string_view key, Keys& keys)
{
    keys(key, m_digest);
    if (!m_digest.starts_with(kDigestMark))
        *this = Secret(m_digest);
}

bool Password::attempt(const Secret& offered)
{
    if (!secret.isSet() || attemptsLeft == 0)
        return false;
    const bool isRight = secret.matches(offered);
    attemptsLeft = isRight ? kAttempts : attemptsLeft - 1;
    return isRight;
}

Password* CryptoSetup::passwordOf(std::uint32_t role)
{
    switch (static_cast<EncryptionRole>(role)) {
    case EncryptionRole::CryptoOfficer:
        return &officerPassword;
    case EncryptionRole::User:
        return &userPassword;
    default:
        return nullptr;
    }
}

void KeyStatus::describe(Keys& keys)
{
    keys("key", key);
    keys("replacement", replacement);
    keys("controllerKey", controllerKey);
}

void CryptoState::describe(Keys& keys)
{
    keys("enabled", enabled);
    keys("standalone", standalone);
    keys("mixedVolumes", mixedVolumes);
    keys("firmwareLocked", firmwareLocked);
    keys("serverName", serverName);

    officerPassword.secret.describeAs("officerPassword", keys);
    keys("officerAttempts", officerPassword.attemptsLeft);
    userPassword.secret.describeAs("userPassword", keys);
    keys("userAttempts", userPassword.attemptsLeft);
    keys("userRights", userRights);
    keys("recoveryQuestion", recoveryQuestion);
    recoveryAnswer.describeAs("recoveryAnswer", keys);

    bootPassword.secret.describeAs("bootPassword", keys);
    keys("bootAttempts", bootPassword.attemptsLeft);
    keys("bootPasswordSuspended", bootPasswordSuspended);
    keys("locked", locked);

    localKey.describeAs("localKey", keys);
    remoteKey.describeAs("remoteKey", keys);
    keys("keyCacheControl", keyCacheControl);
    keys("retryAttempts", retryAttempts);
    keys("retryInterval", retryInterval);

    keys("selfTestFailed", selfTestFailed);
    keys("keysNotReady", keysNotReady);
    keys("slow", slow);
    keys("factoryResetReason", factoryResetReason);
    if (factoryResetReason > kLastFactoryResetReason)
        keys.refuse("the reason of a return to the factory state has four bits");
    keys("keyCacheSupport", keyCacheSupport);
    keys("keyManagerConnection", keyManagerConnection);
    keys("keyStatus", keyStatus);
    keys("refuses", refuses);
}

void VolumeCrypto::describe(Keys& keys)
{
    keys("encrypted", encrypted);
    keys("awaitsKey", awaitsKey);
    keys.choice("activity", activity, kActivities);
    keys("volatileKeys", volatileKeys);
    keys("backedUp", backedUp);
    keys("keyAction", keyAction);
}

void DriveCrypto::describe(Keys& keys)
{
    keys("encrypted", encrypted);
    keys("volatileKeys", volatileKeys);
}

bool hasEncryptedVolumes(const Controller& controller)
{
    return std::ranges::any_of(controller.logicalDrives,
                               [](const LogicalDrive& drive) { return drive.state<VolumeCrypto>().encrypted; });
}

} // namespace Sim
