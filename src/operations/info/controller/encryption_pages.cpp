// The state of a controller's encryption, from its status pages.
#include "commands/bmic/encryption_commands.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

// The local key cache: dwSupportedBits, then dwFlags.
constexpr std::uint32_t kHasKeyCache = 1U << 0;
constexpr std::uint32_t kHasRetryAttempts = 1U << 1;
constexpr std::uint32_t kHasRetryInterval = 1U << 2;
constexpr std::uint32_t kKeyCacheIsPersistent = 1U << 1;

constexpr unsigned kUnlockAttemptsShift = 12;
constexpr Core::FlagBit kBootPasswordFlags[] = {
    {1U << 0, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET},
    {1U << 1, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED},
    {1U << 2, ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD},
};

constexpr std::uint8_t kRetrievalValid = 3;
constexpr Core::Choice kRetrievalStatuses[] = {
    {0, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED},
    {1, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED},
    {2, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED},
    {kRetrievalValid, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID},
};

constexpr Core::Choice kConnectionStatuses[] = {
    {0, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED},
    {1, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK},
    {2, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION},
    {3, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION},
    {4, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK},
    {5, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION},
};

constexpr std::uint32_t kBootComplete = 1;
constexpr Core::FlagBit kBootFailures[] = {
    {1U << 0, ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR},
    {1U << 1, ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TARNIX},
    {1U << 2, ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT},
    {1U << 3, ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD},
    {1U << 4, ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH},
};

constexpr Core::Choice kKeyExchangeStatuses[] = {
    {0, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
    {1, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED},
    {2, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED},
    {3, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED},
    {4, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND},
    {5, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR},
    {6, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH},
    {7, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY},
    {8, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS},
    {9, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED},
    {10, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION},
    {11, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION},
    {12, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION},
    {13, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED},
};

/// Fetches the pages of one read. After the first that fails, no other is asked for.
class Pages {
public:
    explicit Pages(BMICDevice& controller) : m_controller(controller) {}

    template <typename Command>
    std::optional<typename Command::Payload> sense()
    {
        Command command;
        m_failed = m_failed || !command.execute(m_controller);
        return m_failed ? std::nullopt : std::optional(command.payload());
    }

private:
    BMICDevice& m_controller;
    bool m_failed = false;
};

std::optional<std::string> senseRecoveryQuestion(Pages& pages)
{
    const auto page = pages.sense<SenseEncryptionRecoveryQuestion>();
    if (!page)
        return std::nullopt;
    return Common::ByteView(Common::bytesOf(*page)).text();
}

bool isStandalone(const Controller& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
}

bool isAsOneButtonSetupLeavesIt(const Controller& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) && isStandalone(controller) &&
           controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET) &&
           !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET) &&
           !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_FW_LOCKED);
}

/// The mode is told by the recovery question, so where the controller has one that could not be read, the mode is not
/// published: nobody knows it.
void publishOneButtonMode(Controller& controller, bool hasQuestion, const std::optional<std::string>& question)
{
    if (hasQuestion && !question) {
        removeAttributes(controller,
                         {ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR});
        return;
    }
    controller.SetFlag(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
                       question == Controller::WriteSetEncryptionOneButtonSetupQuestion);
    controller.SetOrRemove(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR,
                           question && !isAsOneButtonSetupLeavesIt(controller),
                           ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR_TRUE);
}

void readLocalKeyCache(Controller& controller, Pages& pages)
{
    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT);
    const auto page = pages.sense<SenseEncryptionLocalKEKCacheAttributes>();
    if (!page)
        return;

    const std::uint32_t supported = page->dwSupportedBits;
    controller.SetFlag(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, supported & kHasKeyCache);
    if (!(supported & kHasKeyCache))
        return;
    if (!isStandalone(controller))
        controller.SetFlag(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, page->dwFlags & kKeyCacheIsPersistent);
    if (supported & kHasRetryAttempts)
        controller.SetAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, page->wCurrentRetryAttempts);
    if (supported & kHasRetryInterval)
        controller.SetAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, page->wCurrentRetryInterval);
}

void readBootPassword(Controller& controller, Pages& pages)
{
    removeFlags(controller, kBootPasswordFlags);
    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS);
    if (const auto page = pages.sense<SenseEncryptionBootPasswordStatus>()) {
        controller.SetFlags(kBootPasswordFlags, page->wStatus);
        controller.SetAttribute(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
                                page->wStatus >> kUnlockAttemptsShift);
    }
}

void readPasswordLockout(Controller& controller, Pages& pages)
{
    // A page that could not be read has no counters either, which is no sign of attempts left: that is marked.
    const auto sensed = pages.sense<SenseEncryptionPasswordStatus>();
    controller.SetOrRemove(ATTR_NAME_ENCRYPTION_PASSWORD_STATUS_UNREAD, !sensed,
                           ATTR_VALUE_ENCRYPTION_PASSWORD_STATUS_UNREAD_TRUE);
    const auto page = sensed.value_or(ENCRYPTION_PASSWORD_STATUS{});
    const std::pair<const char*, std::uint32_t> counters[] = {
        {ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, page.dwCryptoAttemptsRemaining},
        {ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER, page.dwUserAttemptsRemaining},
        {ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO, page.dwCryptoLockoutSecondsRemaining},
        {ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER, page.dwUserLockoutSecondsRemaining},
    };
    for (const auto& [name, value] : counters)
        controller.SetOrRemove(name, page.dwNumberOfRoles != 0, value);
}

void readKeyManager(Controller& controller, Pages& pages)
{
    removeAttributes(controller, {ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                                  ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS});
    const auto page = pages.sense<SenseEncryptionKeyManagerStatus>();
    if (!page)
        return;

    controller.AddAttribute(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                            Core::valueFor(kRetrievalStatuses, page->bRetreivalStatus));
    if (page->bRetreivalStatus == kRetrievalValid) {
        controller.AddAttribute(ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS,
                                Core::valueFor(kConnectionStatuses, page->bConnectionStatus));
    }
}

void readBootStatus(Controller& controller, Pages& pages)
{
    removeFlags(controller, kBootFailures);
    const auto page = pages.sense<SenseEncryptionBootStatus>();
    if (page && page->dwCompleteStatus == kBootComplete)
        controller.SetFlags(kBootFailures, page->dwBootStatus);
}

void readInitialKeyExchange(Controller& controller, Pages& pages)
{
    const bool usesKeyManager = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) && !isStandalone(controller);
    const auto sensed = usesKeyManager ? pages.sense<SenseEncryptionIKEKStatus>() : std::nullopt;
    // A page that could not be read holds no key state either, which says nothing of the keys: that is marked.
    controller.SetOrRemove(ATTR_NAME_ENCRYPTION_INITIAL_STATUS_UNREAD, usesKeyManager && !sensed,
                           ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNREAD_TRUE);
    const auto page = sensed.value_or(ENCRYPTION_IKEK_STATUS{});
    const std::pair<const char*, std::uint8_t> keys[] = {
        {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, page.bIkek},
        {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET, page.bIkekReset},
        {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY, page.bControllerKey},
    };
    for (const auto& [name, code] : keys) {
        controller.SetOrRemove(
            name, sensed.has_value(),
            Core::valueFor(kKeyExchangeStatuses, code, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN));
    }
}

void readRecoveryQuestion(Controller& controller, Pages& pages)
{
    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
    controller.AddAttribute(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, senseRecoveryQuestion(pages).value_or(""));
}

} // namespace

void readEncryptionPages(Controller& controller)
{
    Pages pages(controller);
    const bool hasQuestion = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET);
    const auto question = hasQuestion ? senseRecoveryQuestion(pages) : std::nullopt;

    readLocalKeyCache(controller, pages);
    readBootPassword(controller, pages);
    publishOneButtonMode(controller, hasQuestion, question); // Depends on the boot password.
    readPasswordLockout(controller, pages);
    readKeyManager(controller, pages);
    readBootStatus(controller, pages);
    readInitialKeyExchange(controller, pages);
    readRecoveryQuestion(controller, pages);
}

} // namespace Operations::ControllerInfo
