#include "commands/bmic/controller_commands.h"
#include "commands/payloads/encryption_requests.h"
#include "core/capability.h"
#include "interface/vocabulary.h"
#include "operations/encryption/drives/volatile_key_action.h"
#include "schema/array/array.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/encryption.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

constexpr auto& kRekey = OPERATION_WRITE_SET_ENCRYPTION_REKEY;
constexpr auto& kKeyAction = OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION;

struct Rekey : EncryptionTest {
    void SetUp() override { start(encryptedMachine()); }

    Core::OperationReturn rekeyAs(const char* role, const char* password)
    {
        return perform(controller(), kRekey,
                       {{ATTR_NAME_ENCRYPTION_MYROLE, role}, {ATTR_NAME_ENCRYPTION_PASSWORD, password}});
    }

    /// The key type and the index of each request.
    std::vector<std::pair<unsigned, unsigned>> rekeyed()
    {
        std::vector<std::pair<unsigned, unsigned>> requests;
        for (const Sim::CommandRecord& command : commands(encryptionRequest(0x10))) {
            const auto sent = command.payload<ENCRYPTION_REKEY>();
            requests.emplace_back(sent.dwKeyType, sent.dwIndex);
        }
        return requests;
    }
};

TEST_F(Rekey, TouchesOnlyEncryptedDrivesAndKeepsAnExistingLogin)
{
    logIn();
    EXPECT_FALSE(capability(controller(), kRekey)->HasChildren());
    EXPECT_THAT(perform(controller(), kRekey), Succeeds());
    EXPECT_THAT(perform(array(), kRekey), Succeeds());
    EXPECT_THAT(perform(logicalDrive(1), kRekey), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES));
    volumeCrypto(1).encrypted = true;
    reenumerate();
    EXPECT_THAT(perform(logicalDrive(1), kRekey), Succeeds());
    EXPECT_THAT(rekeyed(), ElementsAre(Pair(1, 0), Pair(2, 0), Pair(2, 1)));
    EXPECT_TRUE(service().isLoginValid());
}

TEST_F(Rekey, IncludesDrivesWhoseFirmwareKnowsNoVolatileKeys)
{
    logIn();
    logicalDrive(0).RemoveAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
    EXPECT_THAT(perform(array(), kRekey), Succeeds());
    EXPECT_THAT(rekeyed(), ElementsAre(Pair(2, 0)));
}

TEST_F(Rekey, APasswordReplacesTheLoginAndNeedsTheRight)
{
    logIn();
    EXPECT_THAT(rekeyAs(ATTR_VALUE_ENCRYPTION_MYROLE_USER, kUserPassword),
                FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_FALSE(capability(controller(), kRekey)->findClass(ATTR_NAME_ENCRYPTION_MYROLE));

    crypto().userRights = 0x40;
    reenumerate();
    EXPECT_TRUE(capability(controller(), kRekey)->findClass(ATTR_NAME_ENCRYPTION_MYROLE));
    EXPECT_THAT(rekeyAs(ATTR_VALUE_ENCRYPTION_MYROLE_USER, kUserPassword), Succeeds());
    EXPECT_THAT(subCommands(), ElementsAre(0x14, 0x14, 0x10));
    EXPECT_FALSE(service().isLoggedIn());
}

TEST_F(Rekey, SendsNothingWithoutAValidLogin)
{
    crypto().officerPassword.attemptsLeft = 0;
    reenumerate();
    EXPECT_THAT(perform(controller(), kRekey), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN));
    EXPECT_THAT(rekeyAs("anything", kOfficerPassword),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED));
    EXPECT_THAT(rekeyAs(ATTR_VALUE_ENCRYPTION_MYROLE_USER, "Wr0ng!pass"),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
    EXPECT_THAT(subCommands(), ElementsAre(0x14));

    logIn(EncryptionRole::User);
    passSeconds(1200);
    EXPECT_THAT(perform(controller(), kRekey), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());
}

TEST_F(Rekey, IsRefusedForTheFirstDriveThatCannotHaveIt)
{
    const auto expectRefusal = [this](const char* reason) {
        reenumerate();
        EXPECT_THAT(availability(array(), kRekey), IsRefused(reason));
    };
    EXPECT_THAT(availability(physicalDrive(2), kRekey), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    volumeCrypto(1) = {.encrypted = true, .volatileKeys = true};
    expectRefusal(ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE);
    simController().findLogicalDrive(0)->status = Sim::LogicalDrive::kStatusFailed;
    expectRefusal(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
    volumeCrypto(0) = volumeCrypto(1) = {};
    expectRefusal(ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES);
    crypto().enabled = false;
    expectRefusal(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED);
}

struct VolatileKeyAction : EncryptionTest {
    void SetUp() override
    {
        start(encryptedMachine());
        useKeyManager();
        volumeCrypto().volatileKeys = true;
        logIn();
    }

    Core::OperationReturn act(const char* action)
    {
        return perform(logicalDrive(), kKeyAction, {{ATTR_NAME_VOLATILE_KEY_ACTION, action}});
    }

    std::vector<std::string> offeredActions()
    {
        reenumerate();
        return capability(logicalDrive(), kKeyAction)->Children().front()->instanceValues();
    }
};

TEST_F(VolatileKeyAction, ABackupBringsTheKeyBackAfterARestart)
{
    EXPECT_THAT(offeredActions(), ElementsAre(ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP));
    EXPECT_THAT(act("anything"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(act(ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP), Succeeds());

    Sim::restartMachine(machine());
    EXPECT_THAT(offeredActions(),
                ElementsAre(ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE));
    EXPECT_THAT(act(ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE), Succeeds());
    EXPECT_THAT(offeredActions(), ElementsAre(ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE));
    EXPECT_THAT(logicalDrive(), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));

    EXPECT_THAT(act(ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE), Succeeds());
    EXPECT_FALSE(volumeCrypto().backedUp);
}

TEST_F(VolatileKeyAction, NeedsAKeyManagerAndAKeyOrItsBackup)
{
    const auto comment = [this](unsigned number) {
        reenumerate();
        return availability(logicalDrive(number), kKeyAction).GetValueFor(ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
    };
    EXPECT_EQ(comment(1), "DEKs are not volatile");
    volumeCrypto().awaitsKey = true;
    EXPECT_THAT(comment(0), testing::EndsWith("this volume is not backed up on a key server"));

    crypto().standalone = true;
    reenumerate();
    EXPECT_THAT(availability(logicalDrive(), kKeyAction),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE));
}

TEST_F(VolatileKeyAction, OnAPhysicalDriveNeedsTheRightAndSetsTheOption)
{
    const auto drive = [this]() -> auto&
    {
        return simController().findDevice(2)->state<Sim::DriveCrypto>();
    };
    drive().encrypted = true;
    reenumerate();
    EXPECT_THAT(availability(physicalDrive(2), kKeyAction),
                Has(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, "The physical drive is not volatile"));

    // No reading says that a physical drive is volatile, so the filter has to be passed by.
    Operations::WriteSetEncryptionVolatileKey operation;
    operation.addArgument(ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_TRUE);
    EXPECT_THAT(operation.visit(physicalDrive(2)), Succeeds());
    EXPECT_TRUE(drive().volatileKeys);

    logIn(EncryptionRole::User);
    EXPECT_THAT(availability(physicalDrive(2), kKeyAction),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));
}

} // namespace

namespace {

constexpr auto& kEncode = OPERATION_WRITE_SET_ENCRYPTION_ENCODE;
constexpr auto& kCryptoErase = OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE;
constexpr std::uint8_t kSetConfiguration = 0x51;
constexpr std::size_t kHiddenFlagOffset = 73; // bBIOSDisableFlag

struct VolumeEncryption : EncryptionTest {
    void SetUp() override { start(encryptedMachine()); }

    std::vector<std::pair<unsigned, unsigned>> rekeyed()
    {
        std::vector<std::pair<unsigned, unsigned>> requests;
        for (const Sim::CommandRecord& command : commands(encryptionRequest(0x10))) {
            const auto sent = command.payload<ENCRYPTION_REKEY>();
            requests.emplace_back(sent.dwKeyType, sent.dwIndex);
        }
        return requests;
    }

    /// Whether each configuration write of the log hid the volume.
    std::vector<bool> hidingWrites()
    {
        std::vector<bool> hidden;
        for (const Sim::CommandRecord& command : commands(bmic(kSetConfiguration)))
            hidden.push_back((command.sent.at(kHiddenFlagOffset) & 0x02) != 0);
        return hidden;
    }
};

TEST_F(VolumeEncryption, EncodesOnlyTheLogicalDrivesOfTheArrayThatItIsNamed)
{
    logIn();
    const Core::DeviceOperation::Argument preserve{ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA,
                                                   ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE};
    const std::string plain = logicalDrive(1).GetValueFor(ATTR_NAME_UNIQUE_ID);
    for (const std::string& stranger :
         {controller().GetValueFor(ATTR_NAME_UNIQUE_ID), physicalDrive(2).GetValueFor(ATTR_NAME_UNIQUE_ID)}) {
        EXPECT_THAT(
            perform(array(), kEncode, {preserve, {ATTR_NAME_UNIQUE_ID, plain}, {ATTR_NAME_UNIQUE_ID, stranger}}),
            Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_UNIQUE_ID));
    }
    EXPECT_THAT(perform(array(), kEncode, {preserve, {ATTR_NAME_UNIQUE_ID, "nothing-has-this-name"}}),
                Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_UNIQUE_ID));
    EXPECT_THAT(perform(logicalDrive(1), kEncode, {{ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, "Maybe"}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(subCommands(), IsEmpty());

    EXPECT_THAT(perform(array(), kEncode,
                        {preserve, {ATTR_NAME_UNIQUE_ID, "nothing-has-this-name"}, {ATTR_NAME_UNIQUE_ID, plain}}),
                Succeeds());
    EXPECT_THAT(rekeyed(), ElementsAre(Pair(4, 1)));
    EXPECT_TRUE(volumeCrypto(1).encrypted);
}

TEST_F(VolumeEncryption, AnEncodeNeedsTheRightToRekeyAndEndsTheLoginThatItMade)
{
    const Arguments asUser = {
        {ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
        {ATTR_NAME_ENCRYPTION_MYROLE, ATTR_VALUE_ENCRYPTION_MYROLE_USER},
        {ATTR_NAME_ENCRYPTION_PASSWORD, kUserPassword}};
    EXPECT_THAT(perform(logicalDrive(1), kEncode, asUser),
                FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));
    EXPECT_THAT(subCommands(), ElementsAre(0x14));
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_FALSE(volumeCrypto(1).encrypted);
}

TEST_F(VolumeEncryption, EncryptionIsTakenOnlyFromTheLogicalDrivesOfTheArrayThatItIsNamed)
{
    constexpr auto& kDisable = OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT;
    logIn();
    const std::string encrypted = logicalDrive(0).GetValueFor(ATTR_NAME_UNIQUE_ID);
    EXPECT_THAT(perform(array(), kDisable,
                        {{ATTR_NAME_UNIQUE_ID, encrypted},
                         {ATTR_NAME_UNIQUE_ID, physicalDrive(0).GetValueFor(ATTR_NAME_UNIQUE_ID)}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(perform(logicalDrive(1), kDisable), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
    EXPECT_THAT(subCommands(), IsEmpty());

    EXPECT_THAT(perform(array(), kDisable, {{ATTR_NAME_UNIQUE_ID, encrypted}}), Succeeds());
    EXPECT_THAT(rekeyed(), ElementsAre(Pair(16, 0)));
    EXPECT_FALSE(volumeCrypto(0).encrypted);
}

TEST_F(VolumeEncryption, VolatileKeysAreSwitchedOnlyOnTheLogicalDrivesOfTheArray)
{
    constexpr auto& kOptions = OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS;
    logIn();
    const std::string encrypted = logicalDrive(0).GetValueFor(ATTR_NAME_UNIQUE_ID);
    const Core::DeviceOperation::Argument on{ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_TRUE};
    EXPECT_THAT(perform(array(), kOptions, {on, {ATTR_NAME_UNIQUE_ID, controller().GetValueFor(ATTR_NAME_UNIQUE_ID)}}),
                Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_UNIQUE_ID));
    EXPECT_THAT(perform(logicalDrive(0), kOptions, {{ATTR_NAME_VOLATILE_KEY, "Sometimes"}}),
                Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_VOLATILE_KEY));
    EXPECT_THAT(subCommands(), IsEmpty());

    EXPECT_THAT(perform(array(), kOptions, {on, {ATTR_NAME_UNIQUE_ID, encrypted}}), Succeeds());
    const auto sent = lastRequest<ENCRYPTION_DRIVE_FEATURES>();
    EXPECT_EQ(sent.wFeature.value(), 0U);
    EXPECT_EQ(sent.wOption.value(), 1U);
    EXPECT_EQ(sent.dwDriveNumber.value(), 0U);
    EXPECT_TRUE(volumeCrypto(0).volatileKeys);

    passSeconds(1200);
    clearCommands();
    EXPECT_THAT(perform(logicalDrive(0), kOptions, {{ATTR_NAME_VOLATILE_KEY, ATTR_VALUE_VOLATILE_KEY_FALSE}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
    EXPECT_THAT(subCommands(), IsEmpty());
}

TEST_F(VolumeEncryption, WhatIsWrongWithTheUnitItselfIsNamedEvenWhileEncryptionIsOff)
{
    constexpr char kEnableAdvice[] = "Initialize/Enable encryption on the controller";
    struct Case {
        const char* arrayAttribute; ///< Set on the array, which is then the unit; none fails the second volume.
        const char* arrayValue;
        const char* reason;
        const char* comment;
        const char* advice;
    };
    // The advice of the controller stays where the unit's own refusal gives none.
    const Case cases[] = {
        {nullptr, nullptr, ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
         "The volume status is not OK - ATTR_NAME_STATUS != OK", kEnableAdvice},
        {ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE,
         ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
         "Cannot encode this array type - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, "
         "SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN",
         kEnableAdvice},
        {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE,
         ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
         "The array has an initializing logical drive", "Wait for the initialization to complete"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reason);
        start(encryptedMachine());
        crypto().enabled = false;
        if (!row.arrayAttribute)
            simController().findLogicalDrive(1)->status = Sim::LogicalDrive::kStatusFailed;
        reenumerate();
        Core::Device& unit = row.arrayAttribute ? static_cast<Core::Device&>(array()) : logicalDrive(1);
        if (row.arrayAttribute)
            unit.SetAttribute(row.arrayAttribute, row.arrayValue);

        const Core::FilterReturn refusal = availability(unit, kEncode);
        EXPECT_THAT(refusal, IsRefused(row.reason));
        EXPECT_THAT(refusal, Has(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, row.comment));
        EXPECT_THAT(refusal, Has(ATTR_NAME_FIX_ADVICE, row.advice));
    }
}

TEST_F(VolumeEncryption, ANativeFourKDriveIsNotEncodedAndIsJudgedAsAVolume)
{
    for (const bool failed : {false, true}) {
        start(std::string(R"({"controllers": [{"slot": 1, "features": {"nativeBlocks4K": false},
            "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "blockSize": 4096, "failed": )") +
              (failed ? "true" : "false") + R"(}],
            "encryption": {"enabled": true, "standalone": true, "localKey": "MasterKey-01",
                           "officerPassword": "Off1cer!pw"}}]})");
        const Core::FilterReturn refusal = availability(device<Schema::PhysicalDrive4KN>(), kEncode);
        if (!failed) {
            EXPECT_THAT(refusal, IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
            EXPECT_FALSE(refusal.HasAttribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT));
            continue;
        }
        EXPECT_THAT(refusal, IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK));
        EXPECT_THAT(refusal,
                    Has(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, "The volume status is not OK - ATTR_NAME_STATUS != OK"));
    }
}

TEST_F(VolumeEncryption, OnlyAnEncodeAsksWhetherTheArrayCouldBeTransformed)
{
    constexpr auto& kDisable = OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT;
    logIn();
    ASSERT_THAT(availability(logicalDrive(0), kDisable), IsAvailable());
    logicalDrive(1).SetAttribute(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                                 ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE);
    EXPECT_THAT(availability(logicalDrive(0), kDisable), IsAvailable());
    EXPECT_THAT(availability(logicalDrive(1), kEncode),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM));
}

TEST_F(VolumeEncryption, ACryptoEraseHidesTheVolumeOnlyWhileItsKeyChanges)
{
    Schema::capabilityMask().m_EnableOfflineSupport = false;
    logIn();
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(0);
    ASSERT_TRUE(sense.execute(logicalDrive(0)));
    const LOGICAL_DRIVE_CONFIG sensed = sense.payload();
    ASSERT_THAT(perform(logicalDrive(0), kCryptoErase), Succeeds());
    EXPECT_THAT(hidingWrites(), ElementsAre(true, false));
    EXPECT_THAT(rekeyed(), ElementsAre(Pair(8, 0)));
    // Nothing but the bit is changed, not even the versions of whoever wrote the configuration last.
    const auto* sensedBytes = reinterpret_cast<const std::uint8_t*>(&sensed);
    const std::vector<std::uint8_t> asSensed(sensedBytes, sensedBytes + sizeof sensed);
    for (const Sim::CommandRecord& write : commands(bmic(kSetConfiguration))) {
        // The controller's configuration, and whatever its longer form holds after it.
        ASSERT_GE(write.sent.size(), asSensed.size());
        std::vector<std::uint8_t> written(write.sent.begin(), write.sent.begin() + asSensed.size());
        written[kHiddenFlagOffset] = (written[kHiddenFlagOffset] & ~0x02) | (asSensed[kHiddenFlagOffset] & 0x02);
        EXPECT_EQ(written, asSensed);
    }

    clearCommands();
    crypto().refuses = {0x10};
    EXPECT_THAT(perform(logicalDrive(0), kCryptoErase), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(hidingWrites(), ElementsAre(true, false));
    EXPECT_FALSE(simController().findLogicalDrive(0)->hidden);

    passSeconds(1200);
    clearCommands();
    EXPECT_THAT(perform(logicalDrive(0), kCryptoErase), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());
}

} // namespace
