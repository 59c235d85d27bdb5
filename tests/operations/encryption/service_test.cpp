#include "commands/payloads/encryption_requests.h"
#include "commands/payloads/encryption_status.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "sim/file/machine_json.h"
#include "tests/support/encryption.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr EncryptionRole kOfficer = EncryptionRole::CryptoOfficer;
constexpr EncryptionRole kUser = EncryptionRole::User;
constexpr std::size_t kPasswordField = 16;

struct EncryptionService : EncryptionTest {
    void SetUp() override { start(encryptedMachine()); }

    bool tryLogin(EncryptionRole role, std::string password) { return service().login(role, password).IsSuccess(); }

    /// The password that the requests of `role` carry.
    std::string storedPassword(EncryptionRole role)
    {
        std::array<std::uint8_t, kPasswordField> field{};
        service().copyStoredPassword(field, role);
        const auto end = std::ranges::find(field, std::uint8_t{0});
        return {field.begin(), end};
    }

    Core::OperationReturn result;
};

TEST_F(EncryptionService, SetsUpAControllerAndLeavesNoSecretInTheMachineFileOrTheLog)
{
    start(machineWithDrives(1));
    std::string password = "Sixteen-bytes-16";
    service().setPassword(kOfficer, kOfficer, password, true, result);
    service().setRecoveryParams(std::string(300, '?'), "An-answer", result);
    service().setMasterKey(kMasterKey, true, result);
    service().setEncryptionMode({.enabled = true, .standalone = true, .mixedVolumes = true}, result);
    EXPECT_EQ(lastRequest<ENCRYPTION_SET_MODE>().dwAction, 7U);
    service().setBootPassword("B00t!secret", result);

    ASSERT_THAT(result, Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x0C, 0x14, 0x15, 0x13, 0x0D, 0x19));
    EXPECT_THAT(password, IsEmpty());
    EXPECT_EQ(service().getRecoveryQuestion(), std::string(256, '?'));

    const std::string saved = Sim::formatMachine(machine());
    std::string written = saved;
    for (const Sim::CommandRecord& command : commands())
        written += command.toLine();
    for (const char* secret : {"Sixteen-bytes-16", "An-answer", kMasterKey, "B00t!secret"})
        EXPECT_THAT(written, Not(HasSubstr(secret)));

    start(saved);
    EXPECT_TRUE(tryLogin(kOfficer, "Sixteen-bytes-16 and more, which is cut"));
    EXPECT_TRUE(service().isEncryptionEnabled() && service().isStandaloneMode() && service().isMixedVolumesEnabled());
}

TEST_F(EncryptionService, ALoginLastsTwentyMinutesFromItsLastRequest)
{
    logIn();
    passSeconds(1199);
    service().lockFirmware(true, result);
    passSeconds(1199);
    EXPECT_EQ(service().getRoleCount(), 3U); // Reading renews nothing.
    EXPECT_TRUE(service().isLoginValid());

    passSeconds(1);
    service().rescanKeys(result);
    EXPECT_FALSE(service().isLoginValid());
    EXPECT_TRUE(service().isLoggedIn());
    EXPECT_THAT(controller(), Has(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT));
}

TEST_F(EncryptionService, RequestsCarryTheCredentialOfTheLastLogin)
{
    service().lockFirmware(true, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(lastRequest<ENCRYPTION_LOCK_FIRMWARE>().dwRole, 0xFFFFFFFF);

    logIn();
    EXPECT_FALSE(tryLogin(kUser, "Wr0ng!pass"));
    EXPECT_EQ(storedPassword(kOfficer), kOfficerPassword);
    EXPECT_FALSE(service().isLoginValid());

    logIn(kUser);
    EXPECT_FALSE(service().isRoleLoggedIn(kOfficer));
    EXPECT_FALSE(service().hasCapability(RoleCapability::Rekey));
    std::string password = "N3w!password";
    result = Core::success();
    service().setPassword(kUser, kUser, password, true, result);
    EXPECT_THAT(result, Succeeds());
    EXPECT_EQ(storedPassword(kUser), "N3w!password");

    EXPECT_TRUE(service().logout());
    EXPECT_FALSE(service().isLoggedIn());
}

TEST_F(EncryptionService, TheRecoveryAnswerReplacesAPasswordWhoseAttemptsAreUsedUp)
{
    crypto().officerPassword.attemptsLeft = 1;
    crypto().recoveryAnswer = Sim::Secret("An-answer");
    EXPECT_FALSE(tryLogin(kOfficer, "Wr0ng!pass"));
    EXPECT_FALSE(tryLogin(kOfficer, kOfficerPassword));
    reenumerate();
    EXPECT_TRUE(service().isPasswordAttemptsExhausted(kOfficer));

    std::string password = "N3w!password";
    Core::OperationReturn wrong;
    service().recoverPassword(password, "Another", wrong);
    EXPECT_FALSE(wrong || service().isLoggedIn());

    service().recoverPassword(password, "An-answer", result);
    EXPECT_THAT(result, Succeeds());
    EXPECT_EQ(storedPassword(kOfficer), "N3w!password");
}

TEST(EncryptionPolicy, APasswordNeedsEveryKindOfCharacter)
{
    for (const char* accepted : {"Abcdef1!", "Abcdefghijklmn1\xE9"})
        EXPECT_TRUE(Encryption::isPasswordComplex(accepted)) << accepted;
    for (const char* refused :
         {"Abcde1!", "Abcdefghijklmno1!", "abcdef1!", "ABCDEF1!", "Abcdefg!", "Abcdef12", "Abc ef1!"})
        EXPECT_FALSE(Encryption::isPasswordComplex(refused)) << refused;
}

TEST_F(EncryptionService, UnlocksWithTheFirst32BytesOfTheBootPassword)
{
    logIn();
    service().setBootPassword(std::string(40, 'b'), result);
    Sim::restartMachine(machine());
    Core::OperationReturn wrong;
    service().unlockVolumes(std::string(31, 'b'), wrong);
    EXPECT_TRUE(!wrong && crypto().locked);

    service().unlockVolumes(std::string(33, 'b'), result);
    EXPECT_THAT(result, Succeeds());
    EXPECT_FALSE(crypto().locked);
    EXPECT_EQ(commands(encryptionRequest()).back().length, 4096U);
    EXPECT_EQ(lastRequest<ENCRYPTION_UNLOCK_VOLUMES>().bBootPassword[32], 0);
}

TEST_F(EncryptionService, WaitsForARemoteKey)
{
    const struct {
        bool replaces;
        std::vector<Sim::KeyStatus> answers;
        unsigned polls;
        const char* failure;
    } cases[] = {
        {false, {{2, 0, 0}, {3, 0, 2}, {3, 0, 3}}, 3, nullptr},
        {false, {{4, 0, 0}}, 1, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND},
        {false, {{1, 9, 0}}, 480, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY},
        {true, {{3, 2, 3}, {5, 3, 0}}, 2, nullptr},
        {true, {{3, 4, 3}}, 1, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND},
        {true, {{5, 0, 0}}, 480, ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE},
    };
    for (const auto& [replaces, answers, polls, failure] : cases) {
        SCOPED_TRACE(polls);
        crypto().remoteKey = Sim::Secret(replaces ? "Earlier-key" : "");
        logIn();
        crypto().keyStatus = answers;
        result = Core::success();
        service().setMasterKey("Remote-key", false, result);
        EXPECT_THAT(result, failure ? FailsWith(failure) : Succeeds());
        EXPECT_EQ(commands(encryptionPage(7)).size(), polls);
    }

    clearCommands();
    fail(encryptionRequest(0x0A));
    result = Core::success();
    service().setMasterKey("Remote-key", false, result);
    EXPECT_THAT(result, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY));
    EXPECT_THAT(commands(encryptionPage(7)), IsEmpty());
}

TEST_F(EncryptionService, ChangesOnePartOfTheModeOnlyIfItCanReadTheRest)
{
    logIn();
    service().setMixedVolumes(false, result);
    EXPECT_EQ(lastRequest<ENCRYPTION_SET_MODE>().dwAction, 3U);
    // The controller refuses both changes; what matters here is what was asked of it.
    Core::OperationReturn flagged;
    service().setModeFlag(true, flagged);
    EXPECT_EQ(lastRequest<ENCRYPTION_SET_MODE>().dwAction, 11U);
    Core::OperationReturn shared;
    service().setStandaloneMode(false, shared);
    EXPECT_EQ(lastRequest<ENCRYPTION_SET_MODE>().dwAction, 1U);

    crypto().selfTestFailed = true;
    Core::OperationReturn refused;
    service().setEncryptionEnabled(false, refused);
    EXPECT_THAT(refused, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_SELFTEST_FAILED));

    clearCommands();
    fail(bmic(0x11));
    service().setMixedVolumes(true, result);
    EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(subCommands(), IsEmpty());
}

TEST_F(EncryptionService, AKeyIsHandedOverOnlyFromAnAnswer)
{
    std::array<std::uint8_t, 32> key{};
    patch(encryptionPage(0x04), offsetof(ENCRYPTION_GET_KEY, bKey), {0x11, 0x22});
    service().getKey(key);
    EXPECT_EQ(key[0], 0x11);
    EXPECT_EQ(key[1], 0x22);

    fail(encryptionPage(0x04));
    service().getKey(key);
    EXPECT_EQ(key, (std::array<std::uint8_t, 32>{}));
}

TEST_F(EncryptionService, RolesAreReadByTheirPlaceInTheTable)
{
    crypto().userRights = 0x80800009;
    EXPECT_EQ(service().getRoleValue(1), kUser);
    EXPECT_EQ(service().getRoleEntry(1), "User");
    EXPECT_EQ(service().getRoleCapabilities(1), 0x80800009U);
    EXPECT_EQ(service().getRoleEntry(0), "Crypto Officer");

    EXPECT_EQ(service().getRoleEntry(service().getRoleCount()), "") << "nothing is read past the roles counted";
    EXPECT_EQ(service().getRoleCapabilities(service().getRoleCount()), 0U);
}

TEST_F(EncryptionService, OnlyAnEncodingThatPreservesDataKeepsThem)
{
    logIn();
    const auto data = [this]() -> std::string& { return simController().findLogicalDrive(1)->data; };
    data() = "payroll";
    service().encodeUnit(EncryptionUnit::LogicalDrive, 1, true, result);
    EXPECT_TRUE(volumeCrypto(1).encrypted);
    EXPECT_EQ(data(), "payroll");

    service().cryptoEraseLogicalDrive(1, result);
    EXPECT_THAT(data(), IsEmpty());
    service().disableOnLogicalDrive(1, result);
    EXPECT_THAT(result, Succeeds());
    EXPECT_TRUE(volumeCrypto(0).encrypted && !volumeCrypto(1).encrypted);
}

} // namespace
