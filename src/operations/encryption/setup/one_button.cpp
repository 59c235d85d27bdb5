#include "operations/encryption/setup/one_button.h"

#include "commands/bmic/controller_commands.h"
#include "common/sync/signals_held_back.h"
#include "common/wipe.h"
#include "core/capability.h"
#include "core/change_record.h"
#include "core/device_queries.h"
#include "core/each_logical_drive.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/encryption_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kMasterKeyLength = 14;
constexpr std::size_t kPasswordLength = 12;
constexpr std::size_t kAnswerLength = 32;
constexpr std::uint8_t kEncrypted = 0x01; // bEncryptionFlags

/// Draws bytes until `length` of them are printable; the others are thrown away, not mapped, so that every printable
/// character stays as likely as the next.
std::optional<std::string> printableRandomText(std::size_t length)
{
    std::string text;
    std::array<std::uint8_t, 64> drawn{};
    while (text.size() < length) {
        if (Platform::current().randomBytes(drawn) != 0) {
            Common::wipe(drawn);
            Common::wipe(text);
            return std::nullopt;
        }
        for (const std::uint8_t byte : drawn) {
            if (byte >= 0x20 && byte <= 0x7E && text.size() < length)
                text.push_back(static_cast<char>(byte));
        }
    }
    Common::wipe(drawn);
    return text;
}

bool isOfEncodableType(const Core::Device& array)
{
    return !array.HasAnyAttributeValue(ATTR_NAME_ARRAY_TYPE,
                                       {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                                        ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                                        ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, ATTR_VALUE_ARRAY_TYPE_CACHE}) &&
           !array.HasAnyAttributeValue(ATTR_NAME_STATUS, {ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE,
                                                          ATTR_VALUE_STATUS_HAS_ERASING_DRIVE});
}

bool isEncodable(Core::Device& logicalDrive)
{
    if (!logicalDrive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) ||
        logicalDrive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
        return false;
    const Core::DeviceList arrays = findParentArrays(logicalDrive);
    if (arrays.empty() || !isOfEncodableType(*arrays.front()))
        return false;
    return static_cast<bool>(Core::available()
                                 .require(FilterTransformationCapable(), *arrays.front())
                                 .require(FilterArrayTransformationCapable(), *arrays.front()));
}

/// A cache of other logical drives, which holds no data of its own to encode.
bool isCache(Core::Device& logicalDrive)
{
    if (logicalDrive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
        return true;
    const Core::DeviceList arrays = findParentArrays(logicalDrive);
    return !arrays.empty() && arrays.front()->HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
}

/// Nothing is sent once the result has failed. False when no secret could be made, and nothing was sent.
bool storeGeneratedSecrets(Encryption& encryption, Core::OperationReturn& result)
{
    std::optional<std::string> masterKey = generateMasterKey();
    std::optional<std::string> password = generateCryptoOfficerPassword();
    std::optional<std::string> answer = generateRecoveryAnswer();
    const bool isMade = masterKey && password && answer;
    if (!isMade) {
        result = Core::failure();
    } else {
        encryption.setPassword(EncryptionRole::CryptoOfficer, EncryptionRole::CryptoOfficer, *password, true, result);
        if (result)
            encryption.setRecoveryParams(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion, *answer,
                                         result);
        if (result)
            encryption.setMasterKey(*masterKey, true, result);
    }
    for (auto* secret : {&masterKey, &password, &answer}) {
        if (*secret)
            Common::wipe(**secret);
    }
    return isMade;
}

} // namespace

std::optional<std::string> generateMasterKey()
{
    return printableRandomText(kMasterKeyLength);
}

std::optional<std::string> generateCryptoOfficerPassword()
{
    for (;;) {
        std::optional<std::string> password = printableRandomText(kPasswordLength);
        if (!password || Encryption::isPasswordComplex(*password))
            return password;
        Common::wipe(*password);
    }
}

std::optional<std::string> generateRecoveryAnswer()
{
    return printableRandomText(kAnswerLength);
}

bool runOneButtonSetup(Encryption& encryption, Schema::ArrayController&, Core::OperationReturn& result)
{
    if (!result || !storeGeneratedSecrets(encryption, result))
        return false;
    if (result)
        encryption.setEncryptionMode({.enabled = true, .standalone = true, .mixedVolumes = false}, result);
    if (result)
        encryption.lockFirmware(false, result);
    return true;
}

Core::DeviceList findEncodableLogicalDrives(Core::Device& controller)
{
    Core::DeviceList encodable;
    if (!Core::available().require(FilterControllerStatus(), controller))
        return encodable;
    for (const Core::DevicePtr& drive : findLogicalDrives(controller)) {
        if (isEncodable(*drive))
            encodable.push_back(drive);
    }
    return encodable;
}

Core::DeviceList findLogicalDrivesNotEncodableNow(Core::Device& controller)
{
    const Core::DeviceList encodable = findEncodableLogicalDrives(controller);
    Core::DeviceList passedOver;
    for (const Core::DevicePtr& drive : findLogicalDrives(controller)) {
        if (!isCache(*drive) && !hasEncryptedLogicalDrive(*drive) &&
            std::ranges::find(encodable, drive) == encodable.end())
            passedOver.push_back(drive);
    }
    return passedOver;
}

void encodeEligibleLogicalDrives(Schema::ArrayController& controller, std::string_view encodeData,
                                 Core::OperationReturn& result)
{
    if (encodeData == ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE)
        return;
    if (encodeData != ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE) {
        result = Core::invalidArgument(ATTR_NAME_ENCRYPTION_ENCODE_DATA);
        return;
    }

    std::vector<std::uint16_t> numbers;
    for (const Core::DevicePtr& drive : findEncodableLogicalDrives(controller))
        numbers.push_back(drive->GetNumber<std::uint16_t>(ATTR_NAME_DRIVE_NUMBER));
    Encryption encryption(controller);
    Core::sendToEachLogicalDrive(numbers, result, [&](std::uint16_t number, Core::OperationReturn& out) {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!executeAndReport(status, controller, out) || (status.payload().bEncryptionFlags & kEncrypted))
            return false;
        encryption.encodeUnit(EncryptionUnit::LogicalDrive, number, true, out);
        return true;
    });
}

FirstSetupGuard::FirstSetupGuard(Encryption& encryption, Core::OperationReturn& result)
    : m_encryption(encryption), m_status(encryption.senseStatus(result)),
      m_isFirstSetup(result && !m_status.cryptoOfficerPasswordSet)
{
    // A status that could not be read says nothing of whether the controller is set up.
    result = Core::readFailure(std::move(result));
}

Core::OperationReturn FirstSetupGuard::requireFirstSetup(const Core::OperationReturn& reading) const
{
    if (reading && !m_isFirstSetup)
        return Core::failure(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED);
    return reading;
}

void FirstSetupGuard::rollBackIfFailed(const Core::OperationReturn& result)
{
    if (result || !m_isFirstSetup)
        return;
    Core::OperationReturn returned;
    m_encryption.returnToFactory("", returned);
    m_encryption.logout();
    if (returned)
        Core::changesOfThisRun().noteUndone();
}

void FirstSetupGuard::beginChanging() const
{
    if (m_isFirstSetup)
        Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
}

Core::OperationReturn runAutomaticSetup(Schema::ArrayController& controller, const Core::DeviceOperation& operation)
{
    Encryption encryption(controller);
    Core::OperationReturn result;
    FirstSetupGuard guard(encryption, result);
    // The controller's own answer outweighs an attribute read before somebody else set it up.
    result = guard.requireFirstSetup(result);
    {
        const Common::Synchronization::SignalsHeldFromFirstChange untilWholeOrTakenBack;
        if (result)
            guard.beginChanging();
        if (result && runOneButtonSetup(encryption, controller, result))
            guard.rollBackIfFailed(result);
    }
    // The encoding comes after a whole setup, which a failure of it leaves in place.
    if (result && operation.hasArgument(ATTR_NAME_ENCRYPTION_ENCODE_DATA)) {
        encodeEligibleLogicalDrives(controller, operation.getArgumentValue(ATTR_NAME_ENCRYPTION_ENCODE_DATA), result);
        result = Core::afterChange(std::move(result));
    }
    // Whatever happened, and whoever had logged in before.
    encryption.logout();
    return result;
}

Core::FilterReturn WriteSetEncryptionOneButtonSetup::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterEncryptionStatus(), controller)
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED)
        .require(FilterEncryptionCheckControllerLockout(), controller);
}

void WriteSetEncryptionOneButtonSetup::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (findEncodableLogicalDrives(controller).empty() ||
        controller.HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_BRENNIC))
        return;
    root.addChoices(ATTR_NAME_ENCRYPTION_ENCODE_DATA,
                    {ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE, ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE},
                    ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE);
}

Core::OperationReturn WriteSetEncryptionOneButtonSetup::visit(Schema::ArrayController& controller)
{
    return runAutomaticSetup(controller, *this);
}

std::optional<Core::OperationReturn>
WriteSetEncryptionOneButtonSetup::rehearse(Schema::ArrayController& controller) const
{
    if (hasArgument(ATTR_NAME_ENCRYPTION_ENCODE_DATA))
        return std::nullopt; // what it encodes turns on the logical drives
    for (const char* flag :
         {ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, ATTR_NAME_ENCRYPTION_ENABLED,
          ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET,
          ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET})
        controller.SetFlag(flag, true);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, false);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_FW_LOCKED, false);
    Encryption encryption(controller);
    (void)encryption.logout();            // whether anybody was logged in does not matter here
    encryption.forgetAnsweredRoleTable(); // a set-up may give the controller roles that it did not have
    return Core::success();
}

} // namespace Operations
