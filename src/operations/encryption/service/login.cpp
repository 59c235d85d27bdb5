#include "operations/encryption/encryption.h"

#include "common/timing.h"
#include "core/change_record.h"
#include "interface/vocabulary.h"
#include "operations/encryption/service/request.h"

#include <algorithm>
#include <cctype>

using namespace Interface::Vocabulary;

namespace {

constexpr std::time_t kLoginLifetimeSeconds = 1200;

/// The one role whose password is held, and since when.
struct Login {
    EncryptionRole role = EncryptionRole::Nobody;
    std::array<std::uint8_t, Encryption::kMaxPasswordLength> password{};
    std::optional<std::time_t> loginTime; ///< None once the login has been ended.

    ~Login() { Common::wipe(password); }

    void end()
    {
        role = EncryptionRole::Nobody;
        Common::wipe(password);
        loginTime.reset();
    }
};

struct LoginTable : std::map<std::string, Login> {};

LoginTable& logins()
{
    return Core::processState<LoginTable>();
}

Login* findLogin(const Core::Device& controller)
{
    const auto found = logins().find(controller.GetValueFor(ATTR_NAME_UNIQUE_ID));
    return found == logins().end() ? nullptr : &found->second;
}

/// The stored password of the role, where it lies in the table: nothing is copied.
std::string_view storedPassword(const Core::Device& controller, EncryptionRole role)
{
    // Controllers without an identifier share one entry, which must not hand one's password to another.
    if (role == EncryptionRole::Nobody || !controller.HasAttribute(ATTR_NAME_UNIQUE_ID))
        return {};
    const Login* held = findLogin(controller);
    if (!held || held->role != role)
        return {};
    const auto* text = reinterpret_cast<const char*>(held->password.data());
    return {text, static_cast<std::size_t>(std::find(text, text + held->password.size(), '\0') - text)};
}

std::time_t now()
{
    return Common::time().seconds();
}

void recordLogin(Core::Device& controller, EncryptionRole role, std::string_view password)
{
    Login& held = logins()[controller.GetValueFor(ATTR_NAME_UNIQUE_ID)];
    held.role = role;
    Common::storeText(held.password, password);
    held.loginTime = now();
    controller.SetAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS,
                            std::string_view(role == EncryptionRole::CryptoOfficer
                                                 ? ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO
                                                 : ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER));
}

void recordFailedLogin(Core::Device& controller, EncryptionRole role)
{
    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    Login* held = findLogin(controller);
    if (!held)
        return;
    held->loginTime.reset();
    if (held->role == role)
        held->end();
}

bool hasNoneLeft(const Core::Device& controller, std::string_view attemptsAttribute)
{
    return controller.HasAttribute(attemptsAttribute) && controller.GetNumber<std::uint16_t>(attemptsAttribute) == 0;
}

} // namespace

void Encryption::assumeLogin(EncryptionRole role, std::string_view password)
{
    recordLogin(m_controller, role, password);
}

struct Encryption::KeptLogin::Entry {
    Login login;
};

Encryption::KeptLogin::KeptLogin(const Core::Device& controller) : m_key(controller.GetValueFor(ATTR_NAME_UNIQUE_ID))
{
    if (const auto found = logins().find(m_key); found != logins().end())
        m_entry = std::make_unique<Entry>(Entry{found->second});
}

Encryption::KeptLogin::~KeptLogin()
{
    if (m_entry)
        logins()[m_key] = m_entry->login;
    else
        logins().erase(m_key);
}

Core::OperationReturn Encryption::login(EncryptionRole role, std::string& password)
{
    SetControllerEncryptionVerifyPassword verify;
    Common::storeText(verify.payload().bPassword, password);
    verify.payload().dwRole = static_cast<std::uint32_t>(role);
    Core::OperationReturn verdict;
    {
        const Core::ChangeRecord::Unchanging check; // A set command by its form, it only checks the password.
        send(verify, verdict);
    }
    if (!verdict) {
        recordFailedLogin(m_controller, role);
        return isTurnedDown(verdict) ? Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD) : verdict;
    }

    recordLogin(m_controller, role, password);
    Common::wipe(password);
    return verdict;
}

bool Encryption::isTurnedDown(const Core::OperationReturn& failed)
{
    constexpr std::string_view kCheckCondition = "2";
    constexpr std::string_view kIllegalRequest = "5";
    return failed.GetValueFor(ATTR_NAME_SCSI_STATUS) == kCheckCondition &&
           failed.GetValueFor(ATTR_NAME_SCSI_SENSE_KEY) == kIllegalRequest;
}

bool Encryption::logout()
{
    m_controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    Login* held = findLogin(m_controller);
    if (held)
        held->end();
    return held != nullptr;
}

void Encryption::forgetAllLogins()
{
    logins().clear();
}

bool Encryption::holdsLogin(const Core::Device& controller)
{
    const Login* held = findLogin(controller);
    return held && held->role != EncryptionRole::Nobody;
}

bool Encryption::isLoginValid()
{
    const Login* held = findLogin(m_controller);
    if (!held)
        return false;
    if (held->loginTime && now() < *held->loginTime + kLoginLifetimeSeconds)
        return true;
    m_controller.SetAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT);
    return false;
}

void Encryption::renewLogin()
{
    if (isLoggedIn() && isLoginValid())
        findLogin(m_controller)->loginTime = now();
}

EncryptionRole Encryption::getLoggedInRole() const
{
    const Login* held = findLogin(m_controller);
    return held && isRoleLoggedIn(held->role) ? held->role : EncryptionRole::Nobody;
}

bool Encryption::isRoleLoggedIn(EncryptionRole role) const
{
    return !storedPassword(m_controller, role).empty();
}

void Encryption::copyStoredPassword(std::span<std::uint8_t> field, EncryptionRole role) const
{
    Common::storeText(field, storedPassword(m_controller, role));
}

bool Encryption::isPasswordComplex(std::string_view password)
{
    const auto has = [password](auto isOfKind) { return std::any_of(password.begin(), password.end(), isOfKind); };
    return password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength &&
           has([](unsigned char c) { return std::isupper(c); }) &&
           has([](unsigned char c) { return std::islower(c); }) &&
           has([](unsigned char c) { return std::isdigit(c); }) &&
           has([](unsigned char c) { return !std::isalnum(c); }) && password.find(' ') == std::string_view::npos;
}

bool Encryption::isBootPasswordAttemptsExhausted() const
{
    return hasNoneLeft(m_controller, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS);
}

bool Encryption::isPasswordStatusRead() const
{
    return !m_controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_PASSWORD_STATUS_UNREAD);
}

bool Encryption::isPasswordAttemptsExhausted(EncryptionRole role) const
{
    if (role == EncryptionRole::CryptoOfficer)
        return hasNoneLeft(m_controller, ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO);
    return role == EncryptionRole::User &&
           hasNoneLeft(m_controller, ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER);
}
