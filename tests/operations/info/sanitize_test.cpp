#include "commands/payloads/physical_drive.h"
#include "operations/info/erase/sanitize.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"
#include "sim/devices/sanitize.h"
#include "tests/operations/info/drive_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::IsEmpty;

namespace {

const std::string kSas = R"("interface": "SAS",)";
const std::string kSata = R"("interface": "SATA",)";
const std::string kSasSsd = R"("interface": "SASSSD",)";
const std::string kWithoutControllerErase = R"("features": {"controllerSanitize": false},)";

constexpr EraseWord kUnrestrictedBlockErase(0x00A8);

struct SanitizeTest : DriveTest {
    void startOnDriveRoute(const std::string& driveKeys) { startWithDrive(driveKeys, kWithoutControllerErase); }
    Core::OperationReturn startErase(EraseWord word) { return Sanitize(physicalDrive()).startSanitize(word); }
    Sim::Sanitize& simSanitize() { return simDrive().state<Sim::Sanitize>(); }
};

TEST_F(SanitizeTest, ProbesWhatTheDriveOffers)
{
    const std::string noPage = R"("sanitizeAbilities": {"capabilityPage": false, "overwrite": false,
                                                        "unrestricted": false},)";
    const struct {
        std::string keys;
        bool blockErase, overwrite, unrestricted, whitelisted;
        const char* estimate;
    } cases[] = {
        {kSata, false, true, true, true, "240"},
        {kSasSsd, true, false, true, true, "12"},
        {kSas + noPage, true, false, false, false, ""},
        {kSas + noPage + R"("model": "QH0300TRVLA",)", true, false, false, true, ""},
        {kSata + noPage, true, false, true, false, ""}, // ATA has no bit for unrestricted completion.
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.keys);
        startOnDriveRoute(each.keys);
        const Core::Device& drive = physicalDrive();
        EXPECT_TRUE(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED));
        EXPECT_EQ(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED), each.blockErase);
        EXPECT_EQ(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED), each.overwrite);
        EXPECT_EQ(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED), each.unrestricted);
        EXPECT_EQ(drive.IsAttributeTrue(ATTR_NAME_SANITIZE_WHITELISTED_DRIVE), each.whitelisted);
        EXPECT_EQ(drive.GetValueFor(ATTR_NAME_SANITIZE_ESTIMATED_TIME), each.estimate);
    }
}

TEST_F(SanitizeTest, ADriveThatRefusesEveryProbeIsStillHealthy)
{
    for (const std::string& interface : {kSas, kSata}) {
        startOnDriveRoute(interface);
        fail({.where = [](const Sim::CommandRecord& command) { return command.protocol != Sim::Protocol::Bmic; }});
        expectAttributes(refreshed(),
                         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
                          {ATTR_NAME_SANITIZE_ERASE_SUPPORTED, ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE}});
    }
}

TEST_F(SanitizeTest, TheControllersViewReplacesTheProbe)
{
    startWithDrive();
    Sanitize sanitize(physicalDrive());
    EXPECT_THAT(commands(), IsEmpty());
    EXPECT_FALSE(sanitize.support().isSupported);

    patchIdentity(offsetof(PHYSICAL_DRIVE_STATUS, bSanitizeEraseSupport), {0x22});
    patchIdentity(offsetof(PHYSICAL_DRIVE_STATUS, wMaxOverwriteTime), {0, 0, 9, 0});
    sanitize.readControllerSanitizeSupport();
    EXPECT_TRUE(sanitize.support().isSupported && sanitize.support().blockErase && !sanitize.support().overwrite);
    EXPECT_EQ(sanitize.support().estimatedTime, 9);
    EXPECT_TRUE(sanitize.isWhitelisted("any model"));
}

TEST_F(SanitizeTest, SendsTheMethodOfTheEraseWordToASasDrive)
{
    const std::pair<std::uint16_t, std::uint8_t> cases[] = {
        {0x00A8, 0xA2}, {0x0080, 0x83}, {0x0098, 0x81}, {0x0020, 0x81}};
    for (const auto& [word, cdbByte1] : cases) {
        startOnDriveRoute(kSas);
        EXPECT_THAT(startErase(EraseWord(word)), Succeeds());
        ASSERT_THAT(opcodes(anyWrite()), testing::ElementsAre(0x48));
        EXPECT_EQ(commands(scsi(0x48))[0].cdb[1], cdbByte1) << word;
    }
}

TEST_F(SanitizeTest, ReachesASataDriveOnlyThroughThePassThroughOperation)
{
    startOnDriveRoute(kSata);
    ASSERT_THAT(availability(physicalDrive(), OPERATION_SEND_ATA_COMMAND), IsAvailable());
    EXPECT_THAT(startErase(kUnrestrictedBlockErase), Succeeds());
    EXPECT_TRUE(simSanitize().phase == Sim::Sanitize::Phase::Running && simSanitize().unrestricted);
    EXPECT_THAT(startErase(kUnrestrictedBlockErase), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

TEST_F(SanitizeTest, AnEraseThatCannotBeAskedForIsNotReportedAsStarted)
{
    const auto expectNotSupported = [&](const char* why) {
        EXPECT_THAT(startErase(kUnrestrictedBlockErase), HasStatus(ATTR_VALUE_STATUS_NOT_SUPPORTED)) << why;
        EXPECT_THAT(opcodes(anyWrite()), IsEmpty()) << why;
    };

    startOnDriveRoute(kSas);
    patchIdentity(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceType), {0});
    refreshed();
    expectNotSupported("another interface");

    startOnDriveRoute(kSas);
    Schema::capabilityMask().m_SanitizeSupport = false;
    expectNotSupported("the drive route is closed");

    startOnDriveRoute(kSas);
    physicalDrive().SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA);
    expectNotSupported("no ATA pass-through");

    startWithDrive("", R"("maxLogicalDrives": 32, "maxPhysicalDrives": 128,)");
    expectNotSupported("no erase words");

    startWithDrive();
    patch(bmic(0xE5), 0, {0xFF, 0xFF, 0, 0});
    EXPECT_THAT(startErase(kUnrestrictedBlockErase), HasStatus(ATTR_VALUE_STATUS_FAILURE)); // Words past the payload.
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());
}

TEST_F(SanitizeTest, AsksTheControllerForOneDriveOnly)
{
    start(R"({"controllers": [{"slot": 1, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 585937500, "eraseWord": 2},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 585937500, "number": 5}]}]})");

    fail(bmic(0xE5));
    EXPECT_THAT(Sanitize(physicalDrive(5)).startSanitize(EraseWord(0x0041)), testing::Not(Succeeds()));
    EXPECT_THAT(commands(bmic(0xE4)), IsEmpty());

    clearFaults();
    EXPECT_THAT(Sanitize(physicalDrive(5)).startSanitize(EraseWord(0x0041)), Succeeds());
    reenumerate();
    expectAttributes(physicalDrive(5), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
                                        {ATTR_NAME_ERASE_PATTERN, ATTR_VALUE_ERASE_PATTERN_3}});

    // Echoed, the other drive's state would have read as the action that stops its erase.
    EXPECT_THAT(physicalDrive(0), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS));
}

TEST_F(SanitizeTest, LeavesTheEraseOfALogicalDriveAlone)
{
    start(R"({"controllers": [{"slot": 1, "logicalDrives": [{"number": 1, "dataDrives": [0], "eraseWord": 2}],
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 585937500},
                   {"port": "1I", "box": 1, "bay": 2, "blocks": 585937500}]}]})");

    EXPECT_THAT(Sanitize(physicalDrive(1)).startSanitize(EraseWord(0x0041)), Succeeds());
    reenumerate();
    EXPECT_THAT(logicalDrive(), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS));
}

TEST_F(SanitizeTest, PublishesTheControllersProgress)
{
    const struct {
        unsigned word;
        const char *status, *eraseStatus, *pattern, *percent;
    } cases[] = {
        {0x0AA9, ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
         ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, "10"},
        {0x32E2, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING, ATTR_VALUE_ERASE_PATTERN_2,
         "50"},
        {0x6403, ATTR_VALUE_STATUS_ERASE_COMPLETED, ATTR_VALUE_ERASE_STATUS_COMPLETED, "", "100"},
        {0x0207, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING, "", "2"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.word);
        startWithDrive(R"("eraseWord": )" + std::to_string(each.word) + ",");
        expectAttributes(physicalDrive(), {{ATTR_NAME_STATUS, each.status},
                                           {ATTR_NAME_ERASE_STATUS, each.eraseStatus},
                                           {ATTR_NAME_ERASE_PATTERN, each.pattern},
                                           {ATTR_NAME_ERASE_PERCENT_COMPLETE, each.percent}});
    }

    patch(bmic(0xE5), 0, {0xFF, 0xFF, 0, 0}); // The erase words lie outside the payload.
    expectAttributes(refreshed(),
                     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS}, {ATTR_NAME_ERASE_STATUS, ""}});

    fail(bmic(0xE5));
    expectAttributes(refreshed(),
                     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS}, {ATTR_NAME_ERASE_STATUS, ""}});
}

TEST_F(SanitizeTest, PublishesTheDrivesOwnProgressWhileItRuns)
{
    for (const std::string& interface : {kSas, kSata}) {
        SCOPED_TRACE(interface);
        startOnDriveRoute(interface + R"("sanitize": {"phase": "running", "progress": 328},)");
        expectAttributes(physicalDrive(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
                                           {ATTR_NAME_SANITIZE_ERASE_RUNNING, ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE},
                                           {ATTR_NAME_ERASE_PERCENT_COMPLETE, "1"}}); // 0.5005 percent

        simSanitize().phase = Sim::Sanitize::Phase::Completed;
        expectAttributes(refreshed(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
                                       {ATTR_NAME_SANITIZE_ERASE_RUNNING, ""},
                                       {ATTR_NAME_ERASE_PERCENT_COMPLETE, ""}});
    }
}

TEST_F(SanitizeTest, TellsARunningAtaSanitizeFromFixedFormatSenseData)
{
    constexpr std::uint8_t kCountUpperNonzero = 0x40;
    const struct {
        std::uint8_t flags, progressLow, progressHigh;
        const char *status, *percent;
    } cases[] = {
        {kCountUpperNonzero, 0x00, 0x40, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, "25"},
        {kCountUpperNonzero, 0xFF, 0xFF, ATTR_VALUE_STATUS_OK, ""},
        {0, 0x00, 0x40, ATTR_VALUE_STATUS_OK, ""},
    };
    startOnDriveRoute(kSata);
    for (const auto& each : cases) {
        const Sim::Bytes sense{0x70, 0,    0x01, 0, 0x50, 0, 0, 10, each.flags, each.progressLow, each.progressHigh,
                               0,    0x00, 0x1D};
        clearFaults();
        server().inject({.filter = {.protocol = Sim::Protocol::Ata, .opcode = 0xB4},
                         .afterwards = [sense](Sim::Request&, Sim::Outcome& outcome) { outcome.sense = sense; }});
        expectAttributes(refreshed(),
                         {{ATTR_NAME_STATUS, each.status}, {ATTR_NAME_ERASE_PERCENT_COMPLETE, each.percent}});
    }
}

TEST_F(SanitizeTest, AStatusReadClearsOnlyAnUnrestrictedFailure)
{
    for (const std::string& interface : {kSas, kSata}) {
        for (const bool unrestricted : {false, true}) {
            SCOPED_TRACE(interface);
            startOnDriveRoute(interface);
            simSanitize() = {Sim::Sanitize::Phase::Failed, 0, unrestricted};

            const EraseProgress progress = Sanitize(physicalDrive()).getEraseStatus();
            EXPECT_EQ(progress.status, ATTR_VALUE_STATUS_ERASE_FAILED);
            EXPECT_EQ(progress.eraseStatus,
                      std::string(unrestricted ? ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED
                                               : ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED));
            EXPECT_EQ(simSanitize().phase == Sim::Sanitize::Phase::Idle, unrestricted);
        }
    }
}

} // namespace
