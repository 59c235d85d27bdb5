// Setting a controller's encryption up, logging in and out, and going back to the factory state.

#include "commands/payloads/encryption_requests.h"
#include "core/operation.h"
#include "interface/more/encryption.h"
#include "interface/vocabulary.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "sim/host/host_settings.h"
#include "tests/support/encryption.h"

#include <functional>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

constexpr auto& kLogin = OPERATION_WRITE_SET_ENCRYPTION_LOGIN;
constexpr auto& kLogout = OPERATION_WRITE_SET_ENCRYPTION_LOGOUT;
constexpr auto& kSetMode = OPERATION_WRITE_SET_ENCRYPTION_MODE;
constexpr auto& kOneButton = OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP;
constexpr auto& kFactory = OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE;
constexpr auto& kUnlock = OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES;
constexpr auto& kPasswords = OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS;
constexpr auto& kMasterKeyOperation = OPERATION_WRITE_SET_ENCRYPTION_KEK;
constexpr auto& kKeyName = OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME;
constexpr auto& kKeyManager = OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER;
constexpr auto& kMixedVolumes = OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS;
constexpr auto& kRecoveryParams = OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS;
constexpr auto& kBootPassword = OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD;
constexpr auto& kRescanKeys = OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS;
constexpr auto& kRecoverPassword = OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD;
constexpr auto& kForeignKey = OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT;
constexpr auto& kPasswordSkip = OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP;

constexpr std::uint8_t kIdentifyController = 0x11;

// The sub-commands of the encryption command.
constexpr unsigned kSetPassword = 0x0C;
constexpr unsigned kSetMode_ = 0x0D;
constexpr unsigned kRekey = 0x10;
constexpr unsigned kFirmwareLock = 0x11;
constexpr unsigned kReturnToFactory = 0x12;
constexpr unsigned kLocalKey = 0x13;
constexpr unsigned kVerifyPassword = 0x14;
constexpr unsigned kRecovery = 0x15;
constexpr unsigned kRemoteKey = 0x0A;

/// One controller that has never been set up, with one plain logical drive.
constexpr char kFactoryMachine[] = R"({"controllers": [{"slot": 1,
    "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048576000},
               {"port": "1I", "box": 1, "bay": 2, "blocks": 1048576000}],
    "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]}]})";

const Core::DeviceOperation::Argument kOfficer{ATTR_NAME_ENCRYPTION_MYROLE, ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO};

LibraryTest::Arguments setUpWith(const std::string& password, const char* standalone)
{
    return {{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
            {ATTR_NAME_NEW_PASSWORD, password},
            {ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE},
            {ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standalone},
            {ATTR_NAME_KEK_NAME, kMasterKey}};
}

struct EncryptionSetup : EncryptionTest {
    Core::OperationReturn run(std::string_view operation, const Arguments& arguments = {})
    {
        return perform(controller(), operation, arguments);
    }

    std::uint32_t sentMode() { return lastRequestOf(kSetMode_).payload<ENCRYPTION_SET_MODE>().dwAction.value(); }

    Sim::CommandRecord lastRequestOf(unsigned subCommand)
    {
        return commands(encryptionRequest(static_cast<std::uint8_t>(subCommand))).back();
    }
};

TEST_F(EncryptionSetup, AFirstSetupSetsThePasswordTheKeyAndTheMode)
{
    start(kFactoryMachine);
    ASSERT_THAT(run(kSetMode, setUpWith(kOfficerPassword, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)),
                Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(kSetPassword, kVerifyPassword, kLocalKey, kSetMode_));
    EXPECT_EQ(sentMode(), 0x7U);
    EXPECT_TRUE(crypto().enabled && crypto().standalone && crypto().mixedVolumes);
    EXPECT_TRUE(crypto().localKey.matches(Sim::Secret(kMasterKey)));
    EXPECT_TRUE(crypto().officerPassword.secret.matches(Sim::Secret(kOfficerPassword)));
    EXPECT_EQ(service().getLoggedInRole(), EncryptionRole::CryptoOfficer);
}

TEST_F(EncryptionSetup, AFailedFirstSetupGoesBackToTheFactoryState)
{
    start(kFactoryMachine);
    EXPECT_THAT(run(kSetMode, setUpWith("weakpassword", ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
    EXPECT_THAT(subCommands(), ElementsAre(kReturnToFactory));

    start(kFactoryMachine);
    crypto().keyStatus = {{4, 0, 0}};
    EXPECT_THAT(run(kSetMode, setUpWith(kOfficerPassword, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE)),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND));
    EXPECT_THAT(subCommands(), ElementsAre(kSetPassword, kVerifyPassword, kRemoteKey, kReturnToFactory));
    EXPECT_FALSE(crypto().officerPassword.secret.isSet());
    EXPECT_FALSE(service().isLoggedIn());
}

TEST_F(EncryptionSetup, NoRollBackDestroysTheKeysOfAControllerThatIsSetUpAlready)
{
    // The tree was read before somebody else set the controller up.
    start(kFactoryMachine);
    crypto().officerPassword.secret = Sim::Secret(kOfficerPassword);
    crypto().localKey = Sim::Secret(kMasterKey);
    crypto().enabled = true;

    EXPECT_FALSE(run(kSetMode, setUpWith("weakpassword", ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)));
    EXPECT_FALSE(run(kOneButton));
    EXPECT_FALSE(run(kSetMode, {{ATTR_NAME_ENCRYPTION_SETUP_TYPE, ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO}}));
    EXPECT_THAT(subCommands(), IsEmpty());
    EXPECT_TRUE(crypto().localKey.matches(Sim::Secret(kMasterKey)));
}

TEST_F(EncryptionSetup, ARefusedAutomaticSetupStillEndsTheLogin)
{
    constexpr auto& kServerSetup = OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER;
    const std::function<Core::OperationReturn()> setups[] = {
        [&] { return run(kOneButton); },
        [&] {
            return run(kSetMode, {{ATTR_NAME_ENCRYPTION_SETUP_TYPE, ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO}});
        },
        [&] {
            Arguments arguments = setUpWith(kOfficerPassword, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
            arguments.push_back({ATTR_NAME_UNIQUE_ID, controller().GetValueFor(ATTR_NAME_UNIQUE_ID)});
            return perform(root(), kServerSetup, arguments);
        },
    };
    for (const auto& setUp : setups) {
        start(kFactoryMachine);
        ASSERT_THAT(availability(root(), kServerSetup), IsAvailable());
        ASSERT_THAT(availability(controller(), kOneButton), IsAvailable());
        // Set up since the tree was read, and logged in to.
        crypto().officerPassword.secret = Sim::Secret(kOfficerPassword);
        std::string password = kOfficerPassword;
        ASSERT_TRUE(service().login(EncryptionRole::CryptoOfficer, password));

        EXPECT_THAT(setUp(), FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED));
        EXPECT_FALSE(service().isLoggedIn());
        EXPECT_FALSE(controller().HasAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
    }
}

TEST_F(EncryptionSetup, WritesNoModeThatAFailedReadingWouldMakeUp)
{
    start(encryptedMachine());
    logIn();
    fail(bmic(kIdentifyController));
    EXPECT_THAT(run(kSetMode,
                    {{ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE}}),
                HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), IsEmpty());
    EXPECT_TRUE(crypto().enabled && crypto().standalone);
}

TEST_F(EncryptionSetup, ChangesNeedALoginThatIsStillValid)
{
    start(encryptedMachine());
    EXPECT_THAT(availability(controller(), kSetMode), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN));
    logIn();
    ASSERT_THAT(availability(controller(), kSetMode), IsAvailable());
    passSeconds(1200);
    EXPECT_THAT(run(kSetMode), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());

    logIn();
    const Arguments plaintextOff = {
        {ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE}};
    EXPECT_THAT(run(kSetMode, plaintextOff), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(kSetMode_));
    EXPECT_EQ(sentMode(), 0x3U);

    Schema::capabilityMask().m_EnableOfflineSupport = false;
    EXPECT_THAT(run(kSetMode, {{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE));
}

TEST_F(EncryptionSetup, OneButtonStoresSecretsThatNobodyKnowsAndEncodes)
{
    std::vector<std::string> passwords;
    for (int machine = 0; machine < 2; ++machine) {
        start(kFactoryMachine);
        ASSERT_THAT(run(kOneButton, {{ATTR_NAME_ENCRYPTION_ENCODE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE}}),
                    Succeeds());
        EXPECT_THAT(subCommands(),
                    ElementsAre(kSetPassword, kVerifyPassword, kRecovery, kLocalKey, kSetMode_, kFirmwareLock, kRekey));
        EXPECT_EQ(sentMode(), 0x3U);
        EXPECT_EQ(lastRequestOf(kFirmwareLock).payload<ENCRYPTION_LOCK_FIRMWARE>().dwAction.value(), 1U);
        const auto encode = lastRequestOf(kRekey).payload<ENCRYPTION_REKEY>();
        EXPECT_EQ(encode.dwKeyType.value(), 4U);
        EXPECT_EQ(encode.dwIndex.value(), 0U);

        const auto set = lastRequestOf(kSetPassword).payload<ENCRYPTION_PASSWORD>();
        const std::string password = Common::ByteView(set.bNewPassword).text();
        EXPECT_EQ(password.size(), 12U);
        EXPECT_TRUE(Encryption::isPasswordComplex(password));
        passwords.push_back(password);
        const auto recovery = lastRequestOf(kRecovery).payload<ENCRYPTION_PASSWORD_RECOVERY_PARAMS>();
        EXPECT_EQ(Common::ByteView(recovery.bAnswer).text().size(), 32U);
        EXPECT_EQ(Common::ByteView(lastRequestOf(kLocalKey).payload<ENCRYPTION_LOCAL_KEK>().bLocalKEK).text().size(),
                  14U);
        for (const char c : password)
            EXPECT_TRUE(c > 0x20 && c < 0x7F);

        EXPECT_FALSE(service().isLoggedIn());
        EXPECT_FALSE(controller().HasAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
        reenumerate();
        EXPECT_TRUE(controller().IsAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE));
    }
    EXPECT_NE(passwords[0], passwords[1]);
}

TEST_F(EncryptionSetup, NoSecretIsMadeWithoutTheSecureRandomSource)
{
    start(kFactoryMachine);
    machine().state<Sim::HostSettings>().randomSourceFails = true;
    EXPECT_THAT(run(kOneButton), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), IsEmpty());
    EXPECT_FALSE(crypto().officerPassword.secret.isSet() || crypto().enabled);
}

TEST_F(EncryptionSetup, AFailedOneButtonSetupIsTakenBack)
{
    start(kFactoryMachine);
    crypto().refuses = {kRecovery};
    EXPECT_THAT(run(kOneButton), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), ElementsAre(kSetPassword, kVerifyPassword, kRecovery, kReturnToFactory));
    EXPECT_FALSE(crypto().officerPassword.secret.isSet());
    EXPECT_FALSE(service().isLoggedIn());
}

TEST_F(EncryptionSetup, LoginsAreVerifiedByTheControllerAndEndedWithoutIt)
{
    start(encryptedMachine());
    EXPECT_THAT(availability(controller(), kLogout), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN));
    EXPECT_THAT(run(kLogin), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(run(kLogin), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_CURRENT_PASSWORD));
    EXPECT_THAT(run(kLogin, {kOfficer, {ATTR_NAME_CURRENT_PASSWORD, "Wr0ng!pass"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
    EXPECT_EQ(crypto().officerPassword.attemptsLeft, Sim::Password::kAttempts - 1);

    EXPECT_THAT(run(kLogin, {kOfficer, {ATTR_NAME_CURRENT_PASSWORD, kOfficerPassword}}), Succeeds());
    EXPECT_THAT(controller(), Has(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO));
    EXPECT_THAT(availability(controller(), kLogin),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ALREADY_LOGGED_IN));

    // A discovery does not read the login, and so keeps its status.
    reenumerate();
    EXPECT_THAT(controller(), Has(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO));
    clearCommands();
    EXPECT_THAT(run(kLogout), Succeeds());
    EXPECT_THAT(subCommands(), IsEmpty());
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_FALSE(controller().HasAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
    EXPECT_FALSE(run(kLogout));
}

TEST_F(EncryptionSetup, NoLoginIsTriedWithoutAttemptsLeft)
{
    start(encryptedMachine());
    crypto().officerPassword.attemptsLeft = 0;
    reenumerate();
    clearCommands();
    EXPECT_THAT(availability(controller(), kLogin), IsAvailable());
    EXPECT_THAT(run(kLogin, {kOfficer, {ATTR_NAME_CURRENT_PASSWORD, kOfficerPassword}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED));
    EXPECT_THAT(subCommands(), IsEmpty());

    crypto().userPassword.attemptsLeft = 0;
    reenumerate();
    EXPECT_THAT(availability(controller(), kLogin),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED));
}

TEST_F(EncryptionSetup, TheFactoryStateNeedsNoLoginAndEndsEveryLogin)
{
    start(encryptedMachine(2));
    logIn(EncryptionRole::CryptoOfficer, 1);
    Schema::capabilityMask().m_EnableOfflineSupport = false;
    EXPECT_THAT(availability(controller(), kFactory),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE));
    crypto().enabled = false;
    reenumerate();
    EXPECT_THAT(availability(controller(), kFactory),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE));

    Schema::capabilityMask().m_EnableOfflineSupport = true;
    reenumerate();
    const auto failed = run(kFactory, {{ATTR_NAME_KEK_NAME, "WrongKey-001"}});
    EXPECT_THAT(failed, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK));
    EXPECT_TRUE(service(1).isLoggedIn());

    EXPECT_THAT(run(kFactory, {{ATTR_NAME_KEK_NAME, kMasterKey}}), Succeeds());
    EXPECT_FALSE(crypto().officerPassword.secret.isSet());
    EXPECT_FALSE(service(1).isLoggedIn());
}

TEST_F(EncryptionSetup, ABootPasswordUnlocksWithoutALogin)
{
    start(encryptedMachine());
    EXPECT_THAT(availability(controller(), kUnlock),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED));
    crypto().bootPassword.secret = Sim::Secret("B00t!secret");
    Sim::restartMachine(machine());
    reenumerate();
    clearCommands();

    EXPECT_THAT(run(kUnlock), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(run(kUnlock, {{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD, "Wr0ng!boot"}}),
                HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_TRUE(crypto().locked);
    EXPECT_THAT(run(kUnlock, {{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD, "B00t!secret"}}), Succeeds());
    EXPECT_FALSE(crypto().locked);
    EXPECT_EQ(commands(encryptionRequest()).back().length, 4096U);
}

TEST_F(EncryptionSetup, APasswordChangeNeedsTheRightForThatRole)
{
    start(encryptedMachine());
    EXPECT_THAT(availability(controller(), kPasswords),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN));
    crypto().userRights = static_cast<std::uint32_t>(RoleCapability::ChangeUserPassword) |
                          static_cast<std::uint32_t>(RoleCapability::VerifyPassword);
    logIn(EncryptionRole::User);
    const Core::DeviceOperation::Argument newPassword{ATTR_NAME_NEW_PASSWORD, "N3w!password"};
    EXPECT_THAT(run(kPasswords,
                    {newPassword, {ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO}}),
                FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));
    EXPECT_THAT(run(kPasswords, {{ATTR_NAME_NEW_PASSWORD, "weakpassword"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
    EXPECT_THAT(subCommands(), IsEmpty());

    EXPECT_THAT(run(kPasswords, {newPassword}), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(kSetPassword, kVerifyPassword));
    EXPECT_TRUE(crypto().userPassword.secret.matches(Sim::Secret("N3w!password")));
    EXPECT_TRUE(crypto().officerPassword.secret.matches(Sim::Secret(kOfficerPassword)));
    EXPECT_EQ(service().getLoggedInRole(), EncryptionRole::User);

    passSeconds(1200);
    clearCommands();
    EXPECT_THAT(run(kPasswords, {{ATTR_NAME_NEW_PASSWORD, "An0ther!pass"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());
}

TEST_F(EncryptionSetup, APasswordChangeOnASetUpControllerNeedsTheLoginThatTheFilterSaw)
{
    start(encryptedMachine());
    const Arguments ofUser = {{ATTR_NAME_NEW_PASSWORD, "N3w!password"},
                              {ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE, ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER}};
    // The filter judged a login that has ended since.
    logIn();
    ASSERT_TRUE(service().logout());
    EXPECT_THAT(run(kPasswords, ofUser), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());

    // The officer changes the user's password by the officer's own right, which the filter tested.
    logIn();
    constexpr std::size_t kOfficerRights = 20; // dwSupportedDetailField0
    patch(encryptionPage(2), kOfficerRights, {0xFF, 0xFF, 0x0F, 0x00});
    EXPECT_THAT(run(kPasswords, ofUser), Succeeds());
    EXPECT_TRUE(crypto().userPassword.secret.matches(Sim::Secret("N3w!password")));
    EXPECT_EQ(service().getLoggedInRole(), EncryptionRole::CryptoOfficer);
}

TEST_F(EncryptionSetup, KeysAndModesAreChangedOnlyAsTheControllerSaysItStands)
{
    const Core::DeviceOperation::Argument newKey{ATTR_NAME_KEK_NAME, "MasterKey-02"};
    const Core::DeviceOperation::Argument plaintextOff{ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                                       ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE};
    const struct {
        const char* operation;
        Arguments arguments;
        std::vector<unsigned> requestsWhenUnreadable;
    } cases[] = {
        {kMasterKeyOperation, {newKey}, {}},
        {kKeyName, {newKey}, {}},
        {kMixedVolumes, {plaintextOff}, {}},
        // The key needs no reading of the mode; the change of the way does.
        {kKeyManager,
         {{ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE},
          {ATTR_NAME_KEK_NAME, "Remote-key"}},
         {kRemoteKey}},
    };
    for (const auto& [operation, arguments, requestsWhenUnreadable] : cases) {
        SCOPED_TRACE(operation);
        start(encryptedMachine());
        logIn();
        fail(bmic(kIdentifyController));
        EXPECT_THAT(run(operation, arguments), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        EXPECT_THAT(subCommands(), ElementsAreArray(requestsWhenUnreadable));

        start(encryptedMachine());
        logIn();
        passSeconds(1200);
        EXPECT_THAT(run(operation, arguments), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
        EXPECT_THAT(subCommands(), IsEmpty());

        logIn();
        EXPECT_THAT(run(operation, arguments), Succeeds());
        EXPECT_TRUE(crypto().enabled);
    }
    EXPECT_FALSE(crypto().standalone);
    EXPECT_TRUE(crypto().remoteKey.matches(Sim::Secret("Remote-key")));
    EXPECT_TRUE(crypto().mixedVolumes);

    start(encryptedMachine());
    logIn();
    ASSERT_THAT(run(kMasterKeyOperation, {newKey}), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(kLocalKey));
    EXPECT_TRUE(crypto().localKey.matches(Sim::Secret("MasterKey-02")));
    EXPECT_THAT(run(kMasterKeyOperation, {{ATTR_NAME_KEK_NAME, ""}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE));
}

// A state that cannot be read fails nothing by itself: either reading stands in for the other. A mode request is
// never made of states that could not be read, since it would write them back as encryption switched off, and a way
// that could not be read is not taken for granted; when neither reading works, the change fails.
TEST_F(EncryptionSetup, TheKeyManagerModeFollowsWhicheverReadingTheControllerAnswered)
{
    constexpr unsigned kBeforeTheKey = 1;
    constexpr unsigned kAfterTheKey = 2;
    constexpr auto& kStandalone = ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
    constexpr auto& kRemote = ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE;
    const struct {
        bool startsRemote;
        unsigned failedRead;
        unsigned failedReads;
        const char* mode;
        std::vector<unsigned> requests;
        bool isStandalone;
        bool succeeds;
    } cases[] = {
        {false, kAfterTheKey, 1, kRemote, {kRemoteKey, kSetMode_}, false, true},
        {false, kAfterTheKey, 1, kStandalone, {kLocalKey}, true, true},
        {true, kAfterTheKey, 1, kStandalone, {kLocalKey, kSetMode_}, true, true},
        {true, kAfterTheKey, 1, kRemote, {kRemoteKey}, false, true},
        {false, kBeforeTheKey, 1, kStandalone, {kLocalKey}, true, true},
        {false, kBeforeTheKey, 1, kRemote, {kRemoteKey, kSetMode_}, false, true},
        {true, kBeforeTheKey, 1, kStandalone, {kLocalKey, kSetMode_}, true, true},
        {false, kBeforeTheKey, 2, kRemote, {kRemoteKey}, true, false},
        {false, kBeforeTheKey, 2, kStandalone, {kLocalKey}, true, false},
        {true, kBeforeTheKey, 2, kStandalone, {kLocalKey}, false, false},
    };
    for (const auto& [startsRemote, failedRead, failedReads, mode, requests, isStandalone, succeeds] : cases) {
        SCOPED_TRACE(testing::Message() << mode << (startsRemote ? " from remote" : " from standalone") << " with "
                                        << failedReads << " reads failed from " << failedRead);
        start(encryptedMachine());
        if (startsRemote)
            useKeyManager();
        logIn();
        ASSERT_THAT(availability(controller(), kKeyManager), IsAvailable());
        logIn();
        fail(bmic(kIdentifyController), {.first = failedRead, .times = failedReads});
        const char* key = mode == std::string_view(kStandalone) ? "MasterKey-02" : "Remote-key";
        const auto result =
            run(kKeyManager, {{ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, mode}, {ATTR_NAME_KEK_NAME, key}});
        EXPECT_THAT(result, HasStatus(succeeds ? ATTR_VALUE_STATUS_SUCCESS : ATTR_VALUE_STATUS_FAILURE));
        EXPECT_THAT(subCommands(), ElementsAreArray(requests));
        EXPECT_EQ(crypto().standalone, isStandalone);
        EXPECT_TRUE(crypto().enabled);
        EXPECT_TRUE(crypto().mixedVolumes);
    }
}

TEST_F(EncryptionSetup, RecoveryTextsAreBoundedAndNeedAValidLogin)
{
    start(encryptedMachine());
    logIn();
    const std::string question(16, 'q');
    const struct {
        std::string question;
        std::string answer;
        bool isAccepted;
    } cases[] = {
        {question, std::string(16, 'a'), true},
        {std::string(256, 'q'), std::string(64, 'a'), true},
        {std::string(15, 'q'), std::string(16, 'a'), false},
        {std::string(257, 'q'), std::string(16, 'a'), false},
        {question, std::string(65, 'a'), false},
        {std::string(20, ' '), std::string(16, 'a'), false},
    };
    for (const auto& [askedQuestion, answer, isAccepted] : cases) {
        SCOPED_TRACE(askedQuestion.size());
        clearCommands();
        const auto result = run(kRecoveryParams, {{ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, askedQuestion},
                                                  {ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, answer}});
        if (isAccepted) {
            EXPECT_THAT(result, Succeeds());
            EXPECT_THAT(subCommands(), ElementsAre(kRecovery));
        } else {
            EXPECT_THAT(result, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT));
            EXPECT_THAT(subCommands(), IsEmpty());
        }
    }
    EXPECT_THAT(run(kRecoveryParams), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER));

    passSeconds(1200);
    clearCommands();
    EXPECT_THAT(run(kBootPassword, {{ATTR_NAME_NEW_PASSWORD, "B00t!secret"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());
    logIn();
    EXPECT_THAT(run(kBootPassword, {{ATTR_NAME_NEW_PASSWORD, "B00t!secret"}}), Succeeds());
    EXPECT_TRUE(crypto().bootPassword.secret.matches(Sim::Secret("B00t!secret")));
}

TEST_F(EncryptionSetup, OnlyARemoteKeyIsFetchedAgain)
{
    start(encryptedMachine());
    EXPECT_THAT(availability(controller(), kRescanKeys),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE));
    useKeyManager();
    reenumerate();
    clearCommands();
    EXPECT_THAT(run(kRescanKeys), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x18));
}

TEST_F(EncryptionSetup, TheRecoveryAnswerReplacesAForgottenPassword)
{
    start(encryptedMachine());
    crypto().recoveryQuestion = "Which city were you born in?";
    crypto().recoveryAnswer = Sim::Secret("Somewhere-far-away");
    reenumerate();
    const Arguments wrong = {{ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, "Somewhere-else!!"},
                             {ATTR_NAME_NEW_PASSWORD, "N3w!password"}};
    EXPECT_THAT(run(kRecoverPassword, wrong), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(service().isLoggedIn());

    EXPECT_THAT(run(kRecoverPassword, {{ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER, "Somewhere-far-away"},
                                       {ATTR_NAME_NEW_PASSWORD, "N3w!password"}}),
                Succeeds());
    EXPECT_TRUE(crypto().officerPassword.secret.matches(Sim::Secret("N3w!password")));
    EXPECT_EQ(service().getLoggedInRole(), EncryptionRole::CryptoOfficer);
}

TEST_F(EncryptionSetup, AForeignKeyIsTakenOnlyForVolumesThatWaitForOne)
{
    start(encryptedMachine());
    logIn();
    EXPECT_THAT(availability(controller(), kForeignKey),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS));
    volumeCrypto().awaitsKey = true;
    reenumerate();
    ASSERT_THAT(availability(controller(), kForeignKey), IsAvailable());
    passSeconds(1200);
    EXPECT_THAT(run(kForeignKey, {{ATTR_NAME_KEK_NAME, "Foreign-key-1"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    logIn();
    EXPECT_THAT(run(kForeignKey, {{ATTR_NAME_KEK_NAME, "Foreign-key-1"}}), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x17));
}

TEST_F(EncryptionSetup, TheBootPasswordIsSkippedOnlyWithACacheThatKeepsTheKey)
{
    start(encryptedMachine());
    useKeyManager();
    crypto().bootPassword.secret = Sim::Secret("B00t!secret");
    crypto().keyCacheControl = Sim::CryptoSetup::kKeyCacheEnabled;
    crypto().retryAttempts = 3;
    logIn();
    ASSERT_THAT(availability(controller(), kPasswordSkip), IsAvailable());
    EXPECT_THAT(run(kPasswordSkip, {{ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, "Perhaps"}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(run(kPasswordSkip, {{ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD,
                                     ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE}}),
                Succeeds());
    EXPECT_EQ(crypto().keyCacheControl, Sim::CryptoSetup::kKeyCacheEnabled | Sim::CryptoSetup::kSkipsBootPassword);
    EXPECT_EQ(crypto().retryAttempts, 3U);

    crypto().retryAttempts = 0;
    reenumerate();
    EXPECT_THAT(availability(controller(), kPasswordSkip),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO));
}

TEST_F(EncryptionSetup, AServerSetupTouchesNoControllerThatIsSetUpAlready)
{
    constexpr auto& kServerSetup = OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER;
    start(R"({"controllers": [{"slot": 1}, {"slot": 2}]})");
    const std::string first = controller(0).GetValueFor(ATTR_NAME_UNIQUE_ID);
    const std::string second = controller(1).GetValueFor(ATTR_NAME_UNIQUE_ID);
    Arguments arguments = setUpWith(kOfficerPassword, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
    arguments.push_back({ATTR_NAME_UNIQUE_ID, first});
    arguments.push_back({ATTR_NAME_UNIQUE_ID, second});
    ASSERT_THAT(perform(root(), kServerSetup, arguments), Succeeds());
    EXPECT_TRUE(crypto(0).enabled && crypto(1).enabled);
    EXPECT_FALSE(service(0).isLoggedIn() || service(1).isLoggedIn());

    // Named again, or with a tree read before the first run: the controllers answer that they are set up.
    clearCommands();
    arguments.push_back({ATTR_NAME_UNIQUE_ID, first});
    EXPECT_FALSE(perform(root(), kServerSetup, arguments));
    EXPECT_THAT(subCommands(), IsEmpty());
    EXPECT_TRUE(crypto(0).localKey.matches(Sim::Secret(kMasterKey)));
}

TEST_F(EncryptionSetup, NoMasterKeyIsReplacedWhileAVolumeWouldLoseItsKey)
{
    start(encryptedMachine());
    logIn();
    volumeCrypto().awaitsKey = true;
    reenumerate();
    EXPECT_THAT(availability(controller(), kMasterKeyOperation),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK));

    start(encryptedMachine());
    crypto().enabled = false;
    logIn();
    EXPECT_THAT(availability(controller(), kMasterKeyOperation),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES));
}

TEST_F(EncryptionSetup, TheSetupOffersWhatTheControllerLacks)
{
    const auto manualOf = [&] {
        return capability(controller(), kSetMode)
            ->findClass(ATTR_NAME_ENCRYPTION_SETUP_TYPE)
            ->findInstance(ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL);
    };
    start(kFactoryMachine);
    ASSERT_TRUE(manualOf());
    EXPECT_TRUE(manualOf()->findClass(ATTR_NAME_NEW_PASSWORD));
    for (const auto& [way, shortest] : {std::pair{ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE, "10"},
                                        std::pair{ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE, "1"}}) {
        const auto key = manualOf()
                             ->findClass(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED)
                             ->findInstance(way)
                             ->findClass(ATTR_NAME_KEK_NAME);
        EXPECT_THAT(*key, Has(ATTR_NAME_MINIMUM_VALUE, shortest));
        EXPECT_TRUE(key->findInstance("")->isDefault());
    }
    EXPECT_TRUE(capability(controller(), kOneButton)->findClass(ATTR_NAME_ENCRYPTION_ENCODE_DATA));

    start(encryptedMachine());
    logIn();
    EXPECT_FALSE(manualOf()->findClass(ATTR_NAME_NEW_PASSWORD));
    volumeCrypto().awaitsKey = true;
    reenumerate();
    EXPECT_FALSE(manualOf()->findClass(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED));
}

} // namespace
