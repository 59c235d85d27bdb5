// The encryption mode, and the other requests about the controller as a whole.

#include "interface/vocabulary.h"
#include "operations/encryption/service/request.h"

using namespace Interface::Vocabulary;

namespace {

// The mode is read in one word and written in another, with different bits.
enum StatusBit : std::uint32_t {
    kIsEnabled = 1U << 0,
    kIsStandalone = 1U << 2,
    kHasFailedSelfTest = 1U << 3,
    kHasCryptoOfficerPassword = 1U << 11,
    kHasMixedVolumes = 1U << 19,
};

constexpr std::uint32_t kEnable = 0x1;
constexpr std::uint32_t kStandalone = 0x2;
constexpr std::uint32_t kMixedVolumes = 0x4;
constexpr std::uint32_t kModeFlag = 0x8;

constexpr std::uint32_t kLock = 0;
constexpr std::uint32_t kUnlock = 1;
constexpr std::uint32_t kReturnToFactory = 1;

EncryptionStatus statusOrDefaults(Encryption& service)
{
    Core::OperationReturn unreported;
    return service.senseStatus(unreported);
}

EncryptionMode currentModeWith(Encryption& service, bool EncryptionMode::*part, bool value,
                               Core::OperationReturn& result)
{
    EncryptionMode mode = service.senseStatus(result).mode;
    mode.*part = value;
    return mode;
}

} // namespace

EncryptionStatus Encryption::senseStatus(Core::OperationReturn& result)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    identify.setCacheBypass(true);
    executeAndReport(identify, m_controller, result);
    if (!result)
        return {};

    const auto has = [word = identify.payload().dwEncryptionStatus.value()](StatusBit bit) {
        return (word & bit) != 0;
    };
    return {
        .mode = {.enabled = has(kIsEnabled), .standalone = has(kIsStandalone), .mixedVolumes = has(kHasMixedVolumes)},
        .selfTestFailed = has(kHasFailedSelfTest),
        .cryptoOfficerPasswordSet = has(kHasCryptoOfficerPassword)};
}

bool Encryption::isEncryptionEnabled()
{
    return statusOrDefaults(*this).mode.enabled;
}

bool Encryption::isStandaloneMode()
{
    return statusOrDefaults(*this).mode.standalone;
}

bool Encryption::isMixedVolumesEnabled()
{
    return statusOrDefaults(*this).mode.mixedVolumes;
}

void Encryption::sendMode(const EncryptionMode& mode, Core::OperationReturn& result)
{
    SetControllerEncryptionMode command;
    command.payload().dwAction = (mode.enabled ? kEnable : 0) | (mode.standalone ? kStandalone : 0) |
                                 (mode.mixedVolumes ? kMixedVolumes : 0) | (mode.modeFlag ? kModeFlag : 0);
    sendWithLogin(command, result);
}

void Encryption::setEncryptionMode(const EncryptionMode& mode, Core::OperationReturn& result)
{
    sendMode(mode, result);
    if (!result && statusOrDefaults(*this).selfTestFailed)
        result.SetAttribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                            ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_SELFTEST_FAILED);
}

void Encryption::setEncryptionEnabled(bool enable, Core::OperationReturn& result)
{
    setEncryptionMode(currentModeWith(*this, &EncryptionMode::enabled, enable, result), result);
}

void Encryption::setStandaloneMode(bool standalone, Core::OperationReturn& result)
{
    sendMode(currentModeWith(*this, &EncryptionMode::standalone, standalone, result), result);
}

void Encryption::setMixedVolumes(bool mixedVolumes, Core::OperationReturn& result)
{
    sendMode(currentModeWith(*this, &EncryptionMode::mixedVolumes, mixedVolumes, result), result);
}

void Encryption::setModeFlag(bool flag, Core::OperationReturn& result)
{
    sendMode(currentModeWith(*this, &EncryptionMode::modeFlag, flag, result), result);
}

void Encryption::lockFirmware(bool lock, Core::OperationReturn& result)
{
    SetControllerEncryptionLockFirmware command;
    command.payload().dwAction = lock ? kLock : kUnlock;
    sendWithLogin(command, result);
}

void Encryption::setServerName(std::string_view serverName, Core::OperationReturn& result)
{
    SetControllerEncryptionServerName command;
    Common::storeText(command.payload().bServerName, serverName);
    send(command, result);
    renewLogin();
}

std::string Encryption::getServerName()
{
    SenseEncryptionGetServerName sense;
    return sense.execute(m_controller) ? Common::ByteView(sense.payload().bServerName).rawText() : "";
}

void Encryption::returnToFactory(std::string_view kekName, Core::OperationReturn& result)
{
    SetControllerEncryptionReturnToFactory command;
    command.payload().dwAction = kReturnToFactory;
    Common::storeText(command.payload().bKEK, kekName);
    send(command, result);
    if (!result)
        return;
    forgetAllLogins();
    logout();
}
