// The encryption pages of a controller on which encryption has never been set up.
#include "commands/payloads/encryption_status.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/features.h"

namespace Sim {
namespace {

enum Page : std::uint32_t {
    kKeyCachePage = 1,
    kRolesPage = 2,
    kBootPasswordPage = 6,
    kPasswordsPage = 9,
    kLastPage = 10,
};

constexpr unsigned kAttempts = 10;
constexpr unsigned kAttemptsShift = 12;
constexpr std::uint32_t kEveryPrivilege = 0xFFFFFF;
constexpr std::uint32_t kEveryKeyCacheSetting = 0x0F;

ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES keyCache()
{
    ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES page{};
    page.dwSupportedBits = kEveryKeyCacheSetting;
    page.wMaxRetryAttempts = 10;
    page.wMinRetryInterval = 1;
    page.wMaxRetryInterval = 15;
    page.wCurrentRetryInterval = 1;
    return page;
}

ENCRYPTION_ROLE_ATTRIBUTES roles()
{
    ENCRYPTION_ROLE_ATTRIBUTES page{};
    page.dwNumberOfROles = 3;
    page.dwSupportedDetailField0 = kEveryPrivilege;
    page.bRoleValue1 = 1;
    page.bRoleValue2 = 2;
    return page;
}

Outcome sensePage(BmicRequest& request)
{
    if (!supports(request.controller, Feature::Encryption))
        return rejected("the controller cannot encrypt", kInvalidOpcode);
    if (request.parameter() < kKeyCachePage || request.parameter() > kLastPage)
        return rejected("no such page", kInvalidFieldInCdb);

    switch (request.parameter()) {
    case kKeyCachePage:
        return request.answerWith(keyCache());
    case kRolesPage:
        return request.answerWith(roles());
    case kBootPasswordPage:
        return request.answerWith(ENCRYPTION_BOOT_PASSWORD_STATUS{kAttempts << kAttemptsShift, {}});
    case kPasswordsPage:
        return request.answerWith(ENCRYPTION_PASSWORD_STATUS{2, kAttempts, 0, kAttempts, 0, {}});
    default:
        return request.answer(Bytes(sizeof(ENCRYPTION_BOOT_STATUS)));
    }
}

const BmicCommands kCommands{{0x1E, Direction::In, sensePage}};

} // namespace
} // namespace Sim
