// The master key, the key manager that may hold it, and the controller's cache of it.

#include "common/timing.h"
#include "core/choice.h"
#include "interface/vocabulary.h"
#include "operations/encryption/service/request.h"
#include "operations/registry/filters/encryption_filters.h"
#include "os/senders.h"

using namespace Interface::Vocabulary;

namespace {

constexpr unsigned kMaxPolls = 480;
constexpr std::uint32_t kPollMilliseconds = 250;

// The states of a key on its way from the key manager. Any other is one of progress.
enum KeyState : std::uint8_t {
    kNotApplicable = 0,
    kObtained = 3,
    kNotFound = 4,
    kConnectionError = 5,
    kVerifyFailed = 9,
    kReplicationFailed = 12,
};

constexpr Core::Choice kRetrievalFailures[] = {
    {kNotFound, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND},
    {kConnectionError, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE},
    {kVerifyFailed, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_VERIFY_FAILURE},
    {kReplicationFailed, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_REPLICATION_CHECK_FAILURE},
};

enum KeyCacheSupport : std::uint32_t {
    kHasCache = 0x1,
    kHasRetryAttempts = 0x2,
    kHasRetryInterval = 0x4,
    kHasBootPasswordSkip = 0x8,
};

/// The last thing heard of a key. One that replaces another has a state of its own.
struct KeyRetrieval {
    bool replacesKey = false;
    ENCRYPTION_IKEK_STATUS status{};

    bool isComplete() const
    {
        if (replacesKey)
            return status.bIkekReset == kObtained || (status.bIkekReset == kNotApplicable && status.bIkek == kObtained);
        return status.bIkek == kObtained && status.bControllerKey == kObtained;
    }

    /// The controller tries again after the other failures.
    bool isHopeless() const { return (replacesKey ? status.bIkekReset : status.bIkek) == kNotFound; }

    const char* failureReason() const
    {
        for (const auto& [state, reason] : kRetrievalFailures) {
            if (status.bIkek == state || (replacesKey && status.bIkekReset == state))
                return reason;
        }
        return ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY;
    }
};

/// A key state as the controller's reading publishes it; only whether it is settled matters to isComplete.
std::uint8_t keyStateAsRead(const Core::Device& controller, const char* name)
{
    constexpr std::uint8_t kUnderWay = 2;
    if (controller.HasAttributeValue(name, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED))
        return kObtained;
    if (controller.HasAttributeValue(name, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE))
        return kNotApplicable;
    return kUnderWay;
}

/// Whether the key came; nothing where its state could not be read, which says nothing of the key.
std::optional<bool> awaitKey(Schema::ArrayController& controller, KeyRetrieval& retrieval)
{
    for (unsigned poll = 0; poll < kMaxPolls; ++poll) {
        SenseEncryptionIKEKStatus sense;
        sense.setCacheBypass(true);
        if (!sense.execute(controller))
            return std::nullopt;
        retrieval.status = sense.payload();
        if (retrieval.isComplete() || retrieval.isHopeless())
            return retrieval.isComplete();
        Common::sleepMilliseconds(kPollMilliseconds);
    }
    return false;
}

/// Null when nothing stands in the way.
const char* findKeyManagerFault(const Core::Device& controller)
{
    const std::string retrieval = controller.GetValueFor(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS);
    if (retrieval == ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED)
        return nullptr;
    if (retrieval != ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID)
        return ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID;

    const std::string connection = controller.GetValueFor(ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS);
    if (connection == ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED)
        return ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED;
    if (connection == ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION ||
        connection == ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION)
        return ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION;
    return nullptr;
}

} // namespace

void Encryption::setMasterKey(std::string_view key, bool local, Core::OperationReturn& result)
{
    if (!result)
        return;
    if (key.empty()) {
        result = Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
        return;
    }
    if (local)
        return setLocalKEK(key, result);

    KeyRetrieval retrieval{.replacesKey = m_controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET)};
    setIKEK(key, result);
    const std::optional<bool> arrived = result ? awaitKey(m_controller, retrieval) : false;
    if (!arrived)
        result = Core::readFailure(Core::failure());
    else if (!*arrived)
        result = Core::failure(retrieval.failureReason());
}

void Encryption::setLocalKEK(std::string_view key, Core::OperationReturn& result)
{
    SetControllerEncryptionLocalKEK command;
    Common::storeText(command.payload().bLocalKEK, key);
    sendWithLogin(command, result);
}

void Encryption::setIKEK(std::string_view keyName, Core::OperationReturn& result)
{
    SetControllerEncryptionIKEK command;
    Common::storeText(command.payload().bIKEK, keyName);
    sendWithLogin(command, result);
}

void Encryption::checkKeyManagerStatus(Core::OperationReturn& result) const
{
    // A page that could not be read says nothing of the key manager.
    if (!isKeyManagerStatusRead(m_controller))
        result = Core::readFailure(Core::failure());
    else if (const char* fault = findKeyManagerFault(m_controller))
        result = Core::failure(fault);
}

void Encryption::checkKeyRetrievalComplete(Core::OperationReturn& result) const
{
    if (!result)
        return;
    // A key state that could not be read says nothing of the keys, so it is no sign that they arrived.
    if (m_controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_INITIAL_STATUS_UNREAD)) {
        result = Core::readFailure(Core::failure());
        return;
    }
    if (!m_controller.HasAttribute(ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK))
        return;
    KeyRetrieval retrieval{.replacesKey = m_controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET)};
    retrieval.status.bIkek = keyStateAsRead(m_controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK);
    retrieval.status.bIkekReset = keyStateAsRead(m_controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET);
    retrieval.status.bControllerKey =
        keyStateAsRead(m_controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY);
    if (!retrieval.isComplete())
        result = Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_RETRIEVAL_INCOMPLETE);
}

void Encryption::importForeignLocalKey(std::string_view key, Core::OperationReturn& result)
{
    SetControllerEncryptionForeignLocalKeyImport command;
    Common::storeText(command.payload().bKeyName, key);
    sendWithLogin(command, result);
}

void Encryption::rescanKeys(Core::OperationReturn& result)
{
    SetControllerEncryptionRescanKeys command;
    send(command, result);
    renewLogin();
}

void Encryption::getKey(std::span<std::uint8_t, 32> key)
{
    SenseEncryptionGetKey sense;
    sense.setCacheBypass(true); // No copy of a key may stay behind.
    Common::wipe(key);
    if (sense.execute(m_controller))
        Common::storeBytes(key, 0, Common::ByteView(sense.payload().bKey));
    Common::wipe(sense.payload().bKey);
}

KeyCacheAttributes Encryption::senseLocalKEKCacheAttributes(Core::OperationReturn& result)
{
    SenseEncryptionLocalKEKCacheAttributes sense;
    executeAndReport(sense, m_controller, result);
    if (!result)
        return {};

    const auto& page = sense.payload();
    const auto has = [&page](KeyCacheSupport bit) { return (page.dwSupportedBits.value() & bit) != 0; };
    KeyCacheAttributes cache;
    cache.supported = has(kHasCache);
    cache.canSkipBootPassword = has(kHasBootPasswordSkip);
    cache.control = page.dwFlags;
    if (has(kHasRetryAttempts))
        cache.retryAttempts = {page.wMinRetryAttempts, page.wMaxRetryAttempts, page.wCurrentRetryAttempts};
    if (has(kHasRetryInterval))
        cache.retryInterval = {page.wMinRetryInterval, page.wMaxRetryInterval, page.wCurrentRetryInterval};
    return cache;
}

std::optional<bool> Encryption::senseLocalKEKCacheSupport()
{
    // Whether the controller has a cache is none of its settings, so where nothing may be sent the page as the
    // controller's reading found it answers, if that read it.
    if (Core::SysMod::isSendHeld() && m_controller.HasAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED))
        return m_controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED);
    Core::OperationReturn read;
    const bool supported = senseLocalKEKCacheAttributes(read).supported;
    return read ? std::optional(supported) : std::nullopt;
}

void Encryption::setLocalKEKCache(const KeyCacheSettings& settings, Core::OperationReturn& result)
{
    SetControllerEncryptionLocalKEKCache command;
    command.payload().dwControl = settings.control;
    command.payload().wRetryAttempts = settings.retryAttempts;
    command.payload().wRetryInterval = settings.retryInterval;
    sendWithLogin(command, result);
}
