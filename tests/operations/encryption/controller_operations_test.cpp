#include "commands/payloads/encryption_requests.h"
#include "core/capability.h"
#include "core/operation.h"
#include "interface/more/encryption.h"
#include "operations/encryption/controller/clear_server.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/mod_root.h"
#include "tests/support/encryption.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr auto& kModeEnable = OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE;
constexpr auto& kKeyCache = OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE;
constexpr auto& kFirmwareLock = OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK;
constexpr auto& kBootState = OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE;
constexpr auto& kBootRemove = OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE;
constexpr auto& kManageUser = OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER;
constexpr auto& kResetRoles = OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES;
constexpr auto& kClearServer = OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER;

const Core::DeviceOperation::Argument kOn{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE};
const Core::DeviceOperation::Argument kOff{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE};
const Core::DeviceOperation::Argument kTheUser{ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "User"};

struct ControllerEncryption : EncryptionTest {
    void SetUp() override { start(encryptedMachine()); }

    Core::OperationReturn run(std::string_view operation, const Arguments& arguments = {})
    {
        return perform(controller(), operation, arguments);
    }

    Core::FilterReturn offered(std::string_view operation) { return availability(controller(), operation); }
};

TEST_F(ControllerEncryption, EachOperationNeedsItsOwnRightAndALoginThatIsStillValid)
{
    const struct {
        const char* operation;
        Arguments arguments;
        std::uint32_t right;
        unsigned subCommand;
    } cases[] = {
        {kModeEnable, {kOff}, 0x10, 0x0D},
        {kKeyCache, {}, 0x20, 0x0E},
        {kFirmwareLock, {{ATTR_NAME_ENCRYPTION_FWLOCK_ACTION, "anything"}}, 0x80, 0x11},
        {kBootState, {{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, "anything"}}, 0x4000, 0x1D},
        {kBootRemove, {}, 0x10000, 0x1B},
        {kManageUser, {kTheUser, {ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME, "TRUE"}}, 0x40000, 0x20},
        {kResetRoles, {}, 0x200000, 0x21},
    };
    for (const auto& [operation, arguments, right, subCommand] : cases) {
        SCOPED_TRACE(operation);
        start(encryptedMachine());
        useKeyManager();
        volumeCrypto().encrypted = false;
        crypto().bootPassword.secret = Sim::Secret(subCommand == 0x0D ? "" : "B00t!secret");
        crypto().userRights = ~right;
        reenumerate();
        EXPECT_FALSE(offered(operation));
        logIn(EncryptionRole::User);
        EXPECT_THAT(offered(operation), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));

        crypto().userRights = right;
        reenumerate();
        ASSERT_TRUE(controller().HasOperation(operation));
        passSeconds(1200);
        EXPECT_THAT(run(operation, arguments), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
        EXPECT_THAT(offered(operation), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT));
        EXPECT_THAT(subCommands(), IsEmpty());

        logIn(EncryptionRole::User);
        EXPECT_THAT(run(operation, arguments), Succeeds());
        EXPECT_THAT(subCommands(), ElementsAre(subCommand));
    }
}

TEST_F(ControllerEncryption, IsSwitchedOffOnlyWhileNoVolumeNeedsIt)
{
    logIn();
    EXPECT_THAT(offered(kModeEnable),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE));

    Schema::capabilityMask().m_EnableOfflineSupport = true;
    volumeCrypto().activity = Sim::VolumeCrypto::Activity::AwaitsEncode;
    reenumerate();
    EXPECT_THAT(offered(kModeEnable), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING));

    volumeCrypto().activity = {};
    reenumerate();
    EXPECT_THAT(run(kModeEnable, {kOff, {ATTR_NAME_KEK_NAME, "Ignored-key"}}), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x0D));
    EXPECT_EQ(lastRequest<ENCRYPTION_SET_MODE>().dwAction, 6U);
}

TEST_F(ControllerEncryption, IsSwitchedOnWithTheMasterKeyThatItLacks)
{
    crypto().enabled = false;
    crypto().localKey = {};
    logIn();
    const auto on = capability(controller(), kModeEnable)->findClass(ATTR_NAME_ENCRYPTION_ENABLED)->defaultInstance();
    EXPECT_TRUE(on->findClass(ATTR_NAME_KEK_NAME));

    EXPECT_THAT(run(kModeEnable), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(run(kModeEnable, {kOn, {ATTR_NAME_KEK_NAME, ""}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE));
    EXPECT_THAT(run(kModeEnable, {kOn, {ATTR_NAME_KEK_NAME, kMasterKey}}), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x13, 0x0D));
    EXPECT_TRUE(crypto().enabled && crypto().standalone && crypto().mixedVolumes);
}

TEST_F(ControllerEncryption, StaysOffWhenTheKeyManagerOrTheModeIsInDoubt)
{
    useKeyManager();
    crypto().enabled = false;
    crypto().keyManagerConnection = 3;
    logIn();
    const Arguments arguments{kOn, {ATTR_NAME_KEK_NAME, "Remote-key"}};
    EXPECT_THAT(run(kModeEnable, arguments), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION));

    fail(bmic(0x11));
    EXPECT_THAT(run(kModeEnable, arguments), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), IsEmpty());
}

TEST_F(ControllerEncryption, TheKeyCacheKeepsWhatIsNotGiven)
{
    const auto enable = [](const char* value) {
        return Arguments{{ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE, value}};
    };
    logIn();
    EXPECT_THAT(offered(kKeyCache), Has(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, "Encryption not in remote mode"));

    useKeyManager();
    crypto().keyCacheControl = 0x2;
    crypto().retryInterval = 7;
    reenumerate();
    EXPECT_THAT(run(kKeyCache, {{ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, "4"}}), Succeeds());
    EXPECT_THAT(run(kKeyCache, enable(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE)), Succeeds());
    EXPECT_THAT(run(kKeyCache, enable("")), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_EQ(std::tuple(crypto().keyCacheControl, crypto().retryAttempts, crypto().retryInterval),
              std::tuple(3U, 4, 7));

    EXPECT_THAT(run(kKeyCache, enable(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE)), Succeeds());
    EXPECT_EQ(crypto().keyCacheControl, 0U);

    // A page that could not be read tells nothing of the cache, and is not taken for a controller without one.
    fail(encryptionPage(1));
    const Core::OperationReturn unread = run(kKeyCache);
    EXPECT_THAT(unread, Not(HasStatus(ATTR_VALUE_STATUS_NOT_SUPPORTED)));
    EXPECT_TRUE(unread.IsReadFailed());
}

TEST_F(ControllerEncryption, TheKeyCacheOffersItsRetriesWithinTheirBounds)
{
    crypto().keyCacheSupport = 0x3;
    crypto().retryAttempts = 12;
    const auto on = capability(controller(), kKeyCache)->Children().front()->defaultInstance();
    ASSERT_EQ(on->Children().size(), 1U);
    const auto attempts = on->findClass(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS);
    EXPECT_THAT(*attempts, Has(ATTR_NAME_MAXIMUM_VALUE, "10"));
    EXPECT_THAT(*attempts->currentInstance(), Has(ATTR_NAME_DEFAULT_VALUE, "10"));
}

TEST_F(ControllerEncryption, LocksTheFirmwareWithAction0)
{
    EXPECT_THAT(offered(kFirmwareLock), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN));
    logIn();
    EXPECT_THAT(run(kFirmwareLock, {{ATTR_NAME_ENCRYPTION_FWLOCK_ACTION, ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK}}),
                Succeeds());
    EXPECT_EQ(lastRequest<ENCRYPTION_LOCK_FIRMWARE>().dwAction, 0U);
    reenumerate();
    EXPECT_EQ(capability(controller(), kFirmwareLock)->Children().front()->currentInstance()->value(),
              ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK);
}

TEST_F(ControllerEncryption, ABootPasswordIsRemovedFromALockedControllerButNotWhileSuspended)
{
    logIn();
    EXPECT_THAT(offered(kBootState), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    crypto().bootPassword.secret = Sim::Secret("B00t!secret");
    for (const char* action :
         {ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME}) {
        reenumerate();
        // Suspended or not, the password is set, and the controller says so.
        EXPECT_TRUE(controller().IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED));
        EXPECT_EQ(offered(kBootRemove).IsAvailable(), !crypto().bootPasswordSuspended);
        EXPECT_THAT(capability(controller(), kBootState)->Children().front()->instanceValues(), ElementsAre(action));
        EXPECT_THAT(run(kBootState, {{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, action}}), Succeeds());
    }

    crypto().locked = true;
    reenumerate();
    EXPECT_THAT(offered(kBootState), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED));
    EXPECT_THAT(run(kBootRemove), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x1C, 0x1D, 0x1B));
}

TEST_F(ControllerEncryption, TheServerNameNeedsNoLoginAndIsCut)
{
    EXPECT_THAT(
        run(OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME, {{ATTR_NAME_ENCRYPTION_SERVER_NAME, std::string(65, 'n')}}),
        Succeeds());
    EXPECT_EQ(service().getServerName(), std::string(64, 'n'));
}

TEST_F(ControllerEncryption, ARoleKeepsTheRightsThatAreNotNamed)
{
    const Core::DeviceOperation::Argument grantRekey{ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_REKEY,
                                                     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_REKEY_TRUE};
    const Core::DeviceOperation::Argument revokeTime{ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME,
                                                     ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE};
    crypto().userRights = 0x80800009;
    logIn();
    EXPECT_THAT(run(kManageUser, {kTheUser, grantRekey, revokeTime}), Succeeds());
    EXPECT_EQ(crypto().userRights, 0x80800048);

    const auto roles = capability(controller(), kManageUser)->findClass(ATTR_NAME_ENCRYPTION_USER_CAPS_USER);
    EXPECT_EQ(roles->defaultInstance()->value(), "Crypto Officer");
    EXPECT_EQ(roles->findInstance("User")->Children().size(), 22U);
    EXPECT_EQ(roles->findInstance("User")->Children().front()->currentInstance()->value(),
              ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE);

    clearCommands();
    EXPECT_THAT(run(kManageUser, {kTheUser, grantRekey}), Succeeds());
    EXPECT_THAT(run(kManageUser, {{ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, revokeTime}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    fail(encryptionPage(2));
    EXPECT_THAT(run(kManageUser, {kTheUser, grantRekey}), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), IsEmpty());
}

struct ClearServerEncryption : EncryptionTest {
    void SetUp() override { start(encryptedMachine(3)); }

    /// Past the filter, which is about the server as a whole.
    Core::OperationReturn clearAll(const char* key)
    {
        Operations::WriteClearEncryptionModeServer clear;
        clear.addArgument(ATTR_NAME_KEK_NAME, key);
        clear.addArgument(ATTR_NAME_UNIQUE_ID, "no such controller");
        for (const auto& each : all<Schema::ArrayController>())
            clear.addArgument(ATTR_NAME_UNIQUE_ID, each->GetUniqueId());
        return clear.visit(device<Schema::ModRoot>());
    }

    std::vector<bool> stillSetUp() { return {crypto(0).enabled, crypto(1).enabled, crypto(2).enabled}; }
};

TEST_F(ClearServerEncryption, SparesEncryptedVolumesWhileOnlineEvenWithEncryptionOff)
{
    volumeCrypto().encrypted = false;
    crypto(1).enabled = false;
    reenumerate();
    EXPECT_THAT(clearAll(kMasterKey),
                FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE));
    EXPECT_THAT(subCommands(), ElementsAre(0x12));
    EXPECT_TRUE(!crypto(0).localKey.isSet() && crypto(1).localKey.isSet() && crypto(2).localKey.isSet());
}

TEST_F(ClearServerEncryption, StopsAtAWrongKeyAndEndsEveryLogin)
{
    Schema::capabilityMask().m_EnableOfflineSupport = true;
    crypto(1).localKey = Sim::Secret("Another-key");
    logIn(EncryptionRole::CryptoOfficer, 2);
    const auto tree = capability(root(), kClearServer);
    EXPECT_EQ(tree->Children().front()->argumentName(), ATTR_NAME_KEK_NAME);
    EXPECT_EQ(tree->findClass(ATTR_NAME_UNIQUE_ID)->Children().size(), 3U);

    EXPECT_THAT(clearAll(kMasterKey), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(stillSetUp(), ElementsAre(false, true, true));
    EXPECT_FALSE(service(2).isLoggedIn());
}

TEST_F(ClearServerEncryption, IsNotOfferedWhenNoControllerCanBeCleared)
{
    EXPECT_THAT(availability(root(), kClearServer), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

} // namespace
