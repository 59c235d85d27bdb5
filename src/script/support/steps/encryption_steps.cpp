#include "script/support/steps/encryption_steps.h"

#include "common/format.h"
#include "common/text.h"
#include "core/operation.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/setup/one_button.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/registry/filters/transformation_filters.h"
#include "os/senders.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/language/statement.h"
#include "script/support/capabilities/descriptions.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/controller_settings.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

#include <utility>

using namespace Interface::Vocabulary;
using Core::DevicePtr;

namespace {

constexpr Wording kReasonAfterComma = {",", ".", "."};
constexpr Step::Report kNoEncryption = {CError::EncryptionNotAvailable, kReasonAfterComma};
constexpr char kKeyCacheFailed[] = ". The EncryptionLocalKeyCache command has failed. ";

constexpr Step kOneButtonSetup = {OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP,
                                  {CError::EncryptionNotAvailable, {", command \"OneButtonSetup\", ", ".", "."}},
                                  {CError::CannotChangeEncryptionMode}};
constexpr Step kSetMode = {OPERATION_WRITE_SET_ENCRYPTION_MODE, kNoEncryption, {CError::CannotChangeEncryptionMode}};
constexpr Step kSetKeyManager = {
    OPERATION_WRITE_SET_ENCRYPTION_MODE, kNoEncryption, {CError::CannotChangeKeyManagerMode}};
constexpr Step kReturnToFactory = {
    OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE,
    {CError::EncryptionNotAvailable, {", command \"EncryptionClearConfig\", ", ".", "."}},
    {CError::ZeroizeFailed}};

// A password that the controller does not take fails with a reason of its own; without one, the message alone would
// read as that.
constexpr Step kLogin = {OPERATION_WRITE_SET_ENCRYPTION_LOGIN,
                         {CError::EncryptionLoginNotAvailable, kReasonOrFullStop},
                         {CError::EncryptionLoginFailed, {.fallback = ". The login command has failed."}}};
constexpr Step kSetPassword = {OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS,
                               {CError::CannotSetPassword, kReasonOrFullStop},
                               {CError::CannotSetPassword}};
constexpr Step kSetRecovery = {OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS,
                               {CError::CannotSetRecoveryParameters, kReasonOrFullStop},
                               {CError::CannotSetRecoveryParameters}};
constexpr Step kSetBootPassword = {
    OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD, kNoEncryption, {CError::CannotSetBootPassword}};
constexpr Step kSetBootPasswordState = {
    OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE, kNoEncryption, {CError::CannotSetBootPasswordState}};
constexpr Step kRemoveBootPassword = {
    OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE, kNoEncryption, {CError::CannotSetBootPasswordState}};
constexpr Step kSetFirmwareLock = {
    OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK, kNoEncryption, {CError::FirmwareLockFailed}};

constexpr Step kSetMasterKey = {OPERATION_WRITE_SET_ENCRYPTION_KEK, kNoEncryption, {CError::CannotSetKeyEncryptingKey}};
constexpr Step kRekey = {OPERATION_WRITE_SET_ENCRYPTION_REKEY, kNoEncryption, {CError::RekeyFailed}};
constexpr Step kCryptoErase = {OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE,
                               {CError::SecureEraseFailed, kReasonAfterComma},
                               {CError::SecureEraseFailed}};
constexpr Step kEncodeVolume = {OPERATION_WRITE_SET_ENCRYPTION_ENCODE, kNoEncryption, {CError::EncodeFailed}};
constexpr Step kEncodeArray = {
    OPERATION_WRITE_SET_ENCRYPTION_ENCODE, kNoEncryption, {CError::EncodeFailed, {",", "."}}};
constexpr Step kSetKeyCache = {OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE,
                               kNoEncryption,
                               {CError::InvalidCommand, {.prefix = kKeyCacheFailed, .fallback = kKeyCacheFailed}}};

struct Licence {
    bool bAcceptEula = false;
};

bool checkLicence(const Core::Device& controller, CError& errors)
{
    constexpr char kOwnBrand[] = "VX";

    if (Core::processState<Licence>().bAcceptEula ||
        Trim(controller.GetValueFor(ATTR_NAME_CONTROLLER_VENDOR_ID)) != kOwnBrand)
        return true;
    errors.addError(CError::EulaNotAccepted);
    return false;
}

/// The quotation marks stay empty: what would stand between them is secret.
std::string invalidSecret(const std::string& label)
{
    return ". " + label + "\"\" is invalid.";
}

/// The name is not shown: the keyword that gives it is a secret one, as a password's is.
bool checkMasterKey(const std::string& masterKey, CError& errors)
{
    constexpr std::size_t kShortest = 10;
    constexpr std::size_t kLongest = 64;

    if (masterKey.size() >= kShortest && masterKey.size() <= kLongest)
        return true;
    errors.addError(CError::InvalidMasterKeyName,
                    Common::format(". It must be %zu to %zu characters long.", kShortest, kLongest));
    return false;
}

/// A rehearsal past a statement that would be sent does not know the range, which the controller gives as it stands.
bool knowsRanges()
{
    const Rehearsal* rehearsal = Rehearsal::current();
    return !rehearsal || !rehearsal->hasSent();
}

/// Why the controller does not take a password of this length, in its bounds; the length itself is not told, as little
/// as the password.
std::string lengthObjection(const DevicePtr& controller, const Step& step, std::size_t length)
{
    const Core::CapabilityPtr range =
        findArgumentClass(getCapabilities(controller, step.operation), ATTR_NAME_NEW_PASSWORD);
    const auto bound = [&](const char* name) {
        return range && range->HasAttribute(name) ? std::optional(parseInteger(range->GetValueFor(name)))
                                                  : std::nullopt;
    };
    const std::optional<long long> longest = bound(ATTR_NAME_MAXIMUM_VALUE);
    if (longest && std::cmp_greater(length, *longest))
        return Common::format(" It is too long: the controller takes at most %lld characters.", *longest);
    const std::optional<long long> shortest = bound(ATTR_NAME_MINIMUM_VALUE);
    if (shortest && std::cmp_less(length, *shortest))
        return Common::format(" It is too short: the controller takes at least %lld characters.", *shortest);
    return "";
}

bool checkPassword(const DevicePtr& controller, const Step& step, const std::string& password, const std::string& label,
                   CError& errors)
{
    if (!knowsRanges() ||
        isLengthWithinCapabilityRange(controller, step.operation, ATTR_NAME_NEW_PASSWORD, password.size()))
        return true;
    errors.addError(CError::InvalidPassword, invalidSecret(label) + lengthObjection(controller, step, password.size()));
    return false;
}

bool encodeArray(const DevicePtr& array, const Core::DeviceOperation::Argument& preserveData, CError& errors)
{
    Step::Arguments arguments;
    for (const std::string& volume :
         getCapabilityOptionTexts(array, array->GetOperation(kEncodeArray.operation), ATTR_NAME_UNIQUE_ID))
        arguments.push_back({ATTR_NAME_UNIQUE_ID, volume});

    if (arguments.empty()) {
        errors.addError(CError::EncodeFailed, ", No encodeable volumes.");
        return false;
    }
    arguments.push_back(preserveData);
    return kEncodeArray.run(array, arguments, errors);
}

/// `range` is the class of the retry value, if the controller describes one.
bool checkRetryValue(const CommandType* statement, const Core::CapabilityPtr& range, CError::errorTypes code,
                     CError& errors)
{
    if (!statement)
        return true;

    const bool isBounded = range && range->HasAttribute(ATTR_NAME_MAXIMUM_VALUE);
    const int minimum = isBounded ? parseInteger(range->GetValueFor(ATTR_NAME_MINIMUM_VALUE)) : 0;
    const int maximum = isBounded ? parseInteger(range->GetValueFor(ATTR_NAME_MAXIMUM_VALUE)) : UINT16_MAX;
    const int value = parseInteger(statement->m_text);
    if (value >= minimum && value <= maximum)
        return true;

    errors.addError(code, Common::format(". Parameter \"%s\" on line %d is out of range. Min is %d, Max is %d.",
                                         statement->m_text.c_str(), statement->m_line, minimum, maximum));
    return false;
}

/// The ranges of the retry values, as the key cache operation describes them on the controller. Past a statement that
/// would be sent, the tree no longer lists what the controller offers; the ranges are the key cache's own, which no
/// setting changes, so they are asked of a controller whose reading found a key cache, as the run asks them there.
Core::CapabilityPtr retryRanges(const DevicePtr& controller)
{
    if (knowsRanges())
        return getCapabilities(controller, kSetKeyCache.operation);
    if (!controller || !controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED) ||
        Core::SysMod::isSendHeld())
        return nullptr;
    return getCapabilities(controller, prototypeOf(kSetKeyCache.operation));
}

bool checkRetryValues(const DevicePtr& controller, const KeyCacheStatements& statements, CError& errors)
{
    if (!statements.retryInterval && !statements.retryAttempts)
        return true;
    const Core::CapabilityPtr enabled =
        findCapability(retryRanges(controller), ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE,
                       ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE);
    const auto intervals = findArgumentClass(enabled, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL);
    const auto attempts = findArgumentClass(enabled, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS);

    const bool intervalFits =
        checkRetryValue(statements.retryInterval, intervals, CError::InvalidKeyCacheRetryInterval, errors);
    const bool attemptsFit =
        checkRetryValue(statements.retryAttempts, attempts, CError::InvalidKeyCacheRetryAttempts, errors);
    return intervalFits && attemptsFit;
}

std::string valueOf(const CommandType* statement)
{
    return statement ? statement->m_text : "";
}

bool setKeyManagerAuthentication(const DevicePtr& controller, const CommandType& statement, CError& errors)
{
    return runOperation(
        controller, OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP,
        ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, statement.m_text, &statement, errors,
        [&](const std::string& detail) {
            errors.addError(
                CError::InvalidCommand,
                followedByDetail(". The Encryption Key Manager Authentication command has failed. ", detail));
        });
}

} // namespace

void setAcceptEula(const std::string& answer)
{
    Core::processState<Licence>().bAcceptEula = answer == OptionWord::kYes;
}

bool checkEveryLogicalDriveEncodable(const DevicePtr& controller, CError& errors)
{
    std::vector<std::string> numbers;
    for (const DevicePtr& drive : Operations::findLogicalDrivesNotEncodableNow(*controller))
        numbers.push_back(toOneBasedText(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER)));
    if (numbers.empty())
        return true;
    reportNotEncodable(std::move(numbers), errors);
    return false;
}

void reportNotEncodable(std::vector<std::string> numbers, CError& errors)
{
    const bool isOne = numbers.size() == 1;
    const std::string last = numbers.back();
    numbers.pop_back();
    const std::string named =
        isOne ? "Logical drive " + last : "Logical drives " + Common::join(numbers, ", ") + " and " + last;
    errors.addError(CError::CannotChangeEncryptionMode,
                    ". " + named +
                        " cannot be encoded now, and none can be once express encryption is set up: "
                        "encryption was not set up. Set it up once the controller and every logical drive are OK, no "
                        "array is split, initializing, erasing or transforming, and the controller has the memory "
                        "to transform them; or with Enable, which encodes none.");
}

bool checkMadeEncodable(const MadeLogicalDrives& made, const Core::Device& controller, CError& errors)
{
    if (!made.numbers)
        return true;
    const std::set<std::uint16_t>& passedOver =
        hasTransformationMemory(controller) ? made.untransformable : *made.numbers;
    if (passedOver.empty())
        return true;
    std::vector<std::string> numbers;
    numbers.reserve(passedOver.size());
    for (const std::uint16_t number : passedOver)
        numbers.push_back(std::to_string(number + 1));
    reportNotEncodable(std::move(numbers), errors);
    return false;
}

bool checkOneButtonSetup(const DevicePtr& controller, const std::string& value, CError& errors)
{
    const bool encodes = value == OptionWord::kEnableAndEncode;
    // Encoding takes the logical drives that the tree shows in a state to be encoded, as the latest reading left it,
    // and passes over the others without a word: one whose array could not be read to tell whether it is transforming
    // would stay plain while the run reports the volumes encrypted.
    if (encodes && !checkSeen(controller, GuardedSource::TransformingState, errors))
        return false;
    return kOneButtonSetup.checkAvailable(controller, errors) && checkLicence(*controller, errors) &&
           (!encodes || checkEveryLogicalDriveEncodable(controller, errors));
}

bool oneButtonSetup(const DevicePtr& controller, const std::string& value, CError& errors)
{
    if (!checkOneButtonSetup(controller, value, errors))
        return false;
    const bool encodes = value == OptionWord::kEnableAndEncode;
    Step::Arguments arguments;
    if (encodes)
        arguments.push_back({ATTR_NAME_ENCRYPTION_ENCODE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE});
    return kOneButtonSetup.run(controller, arguments, errors);
}

namespace {

/// The checks of the mode's own values, as the step makes them before it sends.
bool checkModeValues(const DevicePtr& controller, const EncryptionSettings& settings, CError& errors)
{
    const bool keyFits = settings.masterKey.empty() || checkMasterKey(settings.masterKey, errors);
    const bool passwordFits =
        settings.password.empty() || checkPassword(controller, kSetMode, settings.password, "Password ", errors);
    if (!keyFits || !passwordFits)
        return false;
    return settings.enabled != ATTR_VALUE_ENCRYPTION_ENABLED_TRUE || checkLicence(*controller, errors);
}

} // namespace

bool checkFirstSetUpValues(const DevicePtr& controller, const EncryptionSettings& settings, CError& errors)
{
    if (!checkModeValues(controller, settings, errors))
        return false;
    // A first set-up is no change of the password, so the operation asks for no login before it judges the new one.
    if (!Encryption::isPasswordComplex(settings.password)) {
        kSetMode.reportFailed(Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD), errors);
        return false;
    }
    // A remote master key is set only through the key manager. Where the controller has found it, its connection is
    // judged as the operation judges it: no return to the factory state configures or reaches a key manager. Where
    // the controller still waits to retrieve keys, what it finds after the return is left to the set-up.
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    const bool namesRemoteKey =
        settings.standalone == ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE && !settings.masterKey.empty();
    if (!arrayController || !namesRemoteKey ||
        !controller->HasAttributeValue(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                                       ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID))
        return true;
    Core::OperationReturn reached;
    Encryption(*arrayController).checkKeyManagerStatus(reached);
    if (reached)
        return true;
    kSetMode.reportFailed(reached, errors);
    return false;
}

bool setEncryptionMode(const DevicePtr& controller, const EncryptionSettings& settings, CError& errors)
{
    // A refusal for what could not be read says nothing of the later statements either.
    if (!kSetMode.checkAvailable(controller, errors))
        return !isRefusedUnread(controller, kSetMode.operation);
    if (!checkModeValues(controller, settings, errors))
        return false;

    const Step::Arguments arguments = withoutEmpty({
        {ATTR_NAME_ENCRYPTION_ENABLED, settings.enabled},
        {ATTR_NAME_NEW_PASSWORD, settings.password},
        {ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, settings.mixedVolumes},
        {ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, settings.standalone},
        {ATTR_NAME_KEK_NAME, settings.masterKey},
    });
    return kSetMode.run(controller, arguments, errors);
}

void reportEncryptionModeFailed(const Core::OperationReturn& failed, CError& errors)
{
    kSetMode.reportFailed(failed, errors);
}

bool setKeyManagerMode(const DevicePtr& controller, const std::string& standalone, CError& errors)
{
    return kSetKeyManager.run(controller, {{ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standalone}}, errors);
}

bool checkReturnToFactoryAvailable(const DevicePtr& controller, CError& errors)
{
    return kReturnToFactory.checkAvailable(controller, errors);
}

bool returnToFactoryMode(const DevicePtr& controller, const std::string& masterKey, CError& errors)
{
    return kReturnToFactory.run(controller, withoutEmpty({{ATTR_NAME_KEK_NAME, masterKey}}), errors);
}

bool encryptionLogin(const DevicePtr& controller, const std::string& role, const std::string& password, CError& errors)
{
    return kLogin.run(controller, {{ATTR_NAME_ENCRYPTION_MYROLE, role}, {ATTR_NAME_CURRENT_PASSWORD, password}},
                      errors);
}

bool takeVerifiedLogin(const DevicePtr& controller, const std::string& role, const std::string& password,
                       CError& errors)
{
    auto* array = dynamic_cast<Schema::ArrayController*>(controller.get());
    // Where the latest reading missed the password status, the login reports that as it always does.
    if (!array || Rehearsal::current() || !Encryption(*array).isPasswordStatusRead())
        return encryptionLogin(controller, role, password, errors);
    if (!kLogin.checkAvailable(controller, errors))
        return false;
    Encryption(*array).assumeLogin(Operations::roleNamed(role), password);
    return true;
}

void reportLoginRefused(const Core::FilterReturn& judged, CError& errors)
{
    const std::string reason = judged.GetUnavailableReason();
    kLogin.reportUnavailable(reasonOrNone(reason), errors);
}

bool setEncryptionPasswords(const DevicePtr& controller, const std::string& roleToChange, const std::string& password,
                            CError& errors)
{
    // The controller's reason says only that it does not take the password: its length, where that is beyond the
    // controller's bounds, says why.
    const std::string objection = knowsRanges() ? lengthObjection(controller, kSetPassword, password.size()) : "";
    Step step = kSetPassword;
    step.failed.wording.suffix = objection;
    return step.run(controller,
                    {{ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, roleToChange}, {ATTR_NAME_NEW_PASSWORD, password}}, errors);
}

bool setRecoveryParams(const DevicePtr& controller, const std::string& question, const std::string& answer,
                       CError& errors)
{
    return kSetRecovery.run(
        controller,
        {{ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, question}, {ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, answer}}, errors);
}

bool setBootPassword(const DevicePtr& controller, const std::string& password, CError& errors)
{
    return kSetBootPassword.checkAvailable(controller, errors) &&
           checkPassword(controller, kSetBootPassword, password, "Controller password ", errors) &&
           kSetBootPassword.run(controller, {{ATTR_NAME_NEW_PASSWORD, password}}, errors);
}

bool setBootPasswordState(const DevicePtr& controller, const std::string& action, CError& errors)
{
    if (action == ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE)
        return kRemoveBootPassword.run(controller, {}, errors);
    return kSetBootPasswordState.run(controller, {{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, action}}, errors);
}

bool setFirmwareLock(const DevicePtr& controller, const std::string& action, CError& errors)
{
    return kSetFirmwareLock.run(controller, {{ATTR_NAME_ENCRYPTION_FWLOCK_ACTION, action}}, errors);
}

bool setKeyEncryptionKey(const DevicePtr& controller, const std::string& masterKey, bool local, CError& errors)
{
    if (!kSetMasterKey.checkAvailable(controller, errors) || !checkMasterKey(masterKey, errors))
        return false;

    const char* mode = local ? ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL : ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE;
    return kSetMasterKey.run(controller, {{ATTR_NAME_ENCRYPTION_KEK_MODE, mode}, {ATTR_NAME_KEK_NAME, masterKey}},
                             errors);
}

void reportMasterKeyFailed(const Core::OperationReturn& failed, CError& errors)
{
    kSetMasterKey.reportFailed(failed, errors);
}

bool rekey(const DevicePtr& device, CError& errors)
{
    return kRekey.run(device, {}, errors);
}

void reportRekeyRefused(const Core::FilterReturn& judged, CError& errors)
{
    const std::string reason = judged.GetUnavailableReason();
    kRekey.reportUnavailable(reasonOrNone(reason), errors);
}

void reportRekeyFailed(const Core::OperationReturn& result, CError& errors)
{
    kRekey.reportFailed(result, errors);
}

void reportReturnToFactoryRefused(const Core::FilterReturn& judged, CError& errors)
{
    const std::string reason = judged.GetUnavailableReason();
    kReturnToFactory.reportUnavailable(reasonOrNone(reason), errors);
}

bool cryptoErase(const DevicePtr& logicalDrive, CError& errors)
{
    return kCryptoErase.run(logicalDrive, {}, errors);
}

bool encodeVolumes(const DevicePtr& device, const std::string& preserveData, CError& errors)
{
    if (!kEncodeVolume.checkAvailable(device, errors))
        return false;

    const Core::DeviceOperation::Argument preserve = {ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, preserveData};
    if (device->IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        return kEncodeVolume.run(device, {preserve}, errors);
    return device->IsType(ATTR_VALUE_TYPE_ARRAY) && encodeArray(device, preserve, errors);
}

bool setLocalKekCache(const DevicePtr& controller, const KeyCacheStatements& statements, CError& errors)
{
    if (!kSetKeyCache.checkAvailable(controller, errors) || !checkRetryValues(controller, statements, errors))
        return false;

    const Step::Arguments arguments = withoutEmpty({
        {ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE, valueOf(statements.enable)},
        {ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, valueOf(statements.retryInterval)},
        {ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, valueOf(statements.retryAttempts)},
    });
    if (!kSetKeyCache.run(controller, arguments, errors))
        return false;

    if (statements.enable && !Rehearsal::current() && !rediscover(controller, errors))
        return false;
    return !statements.authentication || setKeyManagerAuthentication(controller, *statements.authentication, errors);
}
