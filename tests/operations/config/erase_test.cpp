#include "commands/payloads/physical_drive.h"
#include "schema/capability_mask.h"
#include "schema/drive/physical_drive.h"
#include "sim/bmic/drive/erase.h"
#include "sim/bmic/features.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

constexpr std::uint8_t kErase = 0xE4;
constexpr std::uint8_t kSenseErase = 0xE5;

/// Two logical drives on drives 0 to 2, with spare 3. Drives 4 and 5 are free.
struct DriveErase : VolumesTest {
    static Sim::Machine usualMachine()
    {
        Sim::Machine server = machineWithDrives(6);
        Sim::Machine volumes = raid5With({0, 1});
        for (Sim::LogicalDrive& drive : volumes.controllers[0].logicalDrives) {
            drive.spareDrives = {3};
            server.controllers[0].addLogicalDrive(drive);
        }
        return server;
    }

    DriveErase() { start(usualMachine()); }

    Core::OperationReturn erase(Core::Device& drive, const char* pattern, const char* completion = "")
    {
        return run(drive, OPERATION_WRITE_ERASE_DRIVE,
                   {{ATTR_NAME_ERASE_PATTERN, pattern}, {ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE, completion}});
    }

    Core::OperationReturn run(Core::Device& drive, const char* operation, const Arguments& arguments = {})
    {
        reenumerate();
        clearCommands();
        return perform(drive, operation, arguments);
    }

    /// The words of the request that are not 0, by their place in the physical drives' list or the logical drives'.
    std::map<std::string, unsigned> sentWords()
    {
        const Sim::CommandRecord request = commands(bmic(kErase)).at(0);
        const auto header = request.payload<ERASE_STATE>();
        std::map<std::string, unsigned> words;
        const auto collect = [&](const std::string& kind, std::size_t offset, unsigned count) {
            for (unsigned number = 0; number < count; ++number) {
                if (const unsigned word = Sim::getLittle(request.sent, offset + 2 * number, 2))
                    words[kind + std::to_string(number)] = word;
            }
        };
        collect("physical ", header.wOffsetToPhysicalDriveEraseState, header.wMaximumPhysicalDevicesSupported);
        collect("logical ", header.wOffsetToLogicalDriveEraseState, header.wMaximumLogicalDevicesSupported);
        return words;
    }
};

TEST_F(DriveErase, SendsOneWordForAPhysicalDrive)
{
    const struct {
        const char* pattern;
        const char* completion;
        unsigned word;
    } kCases[] = {
        {ATTR_VALUE_ERASE_PATTERN_1, "", 0x01},
        {ATTR_VALUE_ERASE_PATTERN_2, "", 0x21},
        {ATTR_VALUE_ERASE_PATTERN_4, ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED, 0x61},
        {ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, "", 0x81},
        {ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, "", 0x89},
        {ATTR_VALUE_ERASE_PATTERN_OVERWRITE, ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED, 0xB1},
    };
    simController().devices[4].state<Sim::Erase>().word = 0x21; // Queued; sent back, it would start anew.
    for (const auto& [pattern, completion, word] : kCases) {
        simController().devices[5].state<Sim::Erase>().word = 0;
        ASSERT_THAT(erase(physicalDrive(5), pattern, completion), Succeeds());
        EXPECT_THAT(sentWords(), ElementsAre(Pair("physical 5", word)));
    }
    EXPECT_THAT(run(physicalDrive(5), OPERATION_WRITE_STOP_DRIVE_ERASE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED));
}

TEST_F(DriveErase, IsStoppedWhileItRunsAndReleasedOnceComplete)
{
    Core::Device& drive = physicalDrive(5);
    EXPECT_THAT(run(drive, OPERATION_WRITE_STOP_DRIVE_ERASE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING));

    ASSERT_THAT(erase(drive, ATTR_VALUE_ERASE_PATTERN_2), Succeeds());
    EXPECT_THAT(erase(drive, ATTR_VALUE_ERASE_PATTERN_2),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS));
    EXPECT_THAT(run(drive, OPERATION_WRITE_ENABLE_ERASED_DRIVE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED));
    ASSERT_THAT(run(drive, OPERATION_WRITE_STOP_DRIVE_ERASE), Succeeds());
    EXPECT_THAT(sentWords(), ElementsAre(Pair("physical 5", 2)));

    simController().devices[5].state<Sim::Erase>().word = 3;
    EXPECT_THAT(run(drive, OPERATION_WRITE_STOP_DRIVE_ERASE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED));
    ASSERT_THAT(run(drive, OPERATION_WRITE_ENABLE_ERASED_DRIVE), Succeeds());
    reenumerate();
    EXPECT_THAT(drive, Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
}

TEST_F(DriveErase, IsRefusedForWhatIsInUseOrNotNamed)
{
    for (Core::Device* device : std::initializer_list<Core::Device*>{&physicalDrive(0), &physicalDrive(3), &array()}) {
        EXPECT_THAT(availability(*device, OPERATION_WRITE_ERASE_DRIVE),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED));
    }
    EXPECT_THAT(availability(logicalDrive(0), OPERATION_WRITE_ERASE_DRIVE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY));
    EXPECT_THAT(perform(physicalDrive(5), OPERATION_WRITE_ERASE_DRIVE), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(perform(logicalDrive(1), OPERATION_WRITE_ERASE_DRIVE,
                        {{ATTR_NAME_ERASE_PATTERN, ATTR_VALUE_ERASE_PATTERN_UNMAP}}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(DriveErase, HidesALogicalDriveUntilItEnds)
{
    ASSERT_THAT(erase(logicalDrive(1), ATTR_VALUE_ERASE_PATTERN_2), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetConfiguration, kErase));
    EXPECT_THAT(sentWords(), ElementsAre(Pair("logical 1", 0x8021)));
    EXPECT_TRUE(volume(1).hidden);
    EXPECT_THAT(volume(1).spareDrives, IsEmpty());
    EXPECT_EQ(volume(0).data, "volume 0");

    const Sim::Machine erasing = machine();
    ASSERT_THAT(run(logicalDrive(1), OPERATION_WRITE_STOP_DRIVE_ERASE), Succeeds());
    EXPECT_THAT(sentWords(), ElementsAre(Pair("logical 1", 2)));
    EXPECT_FALSE(volume(1).hidden);

    start(erasing);
    fail(bmic(kSetConfiguration));
    EXPECT_THAT(run(logicalDrive(1), OPERATION_WRITE_STOP_DRIVE_ERASE), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

TEST_F(DriveErase, LeavesALogicalDriveAsItWasWhenItCannotStart)
{
    for (const std::uint8_t opcode : {kSenseErase, kErase}) {
        clearFaults();
        fail(bmic(opcode));
        EXPECT_THAT(erase(logicalDrive(1), ATTR_VALUE_ERASE_PATTERN_2), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        EXPECT_EQ(commands(bmic(kErase)).size(), opcode == kErase ? 1U : 0U);
        EXPECT_FALSE(volume(1).hidden);
        EXPECT_THAT(volume(1).spareDrives, ElementsAre(3));
        EXPECT_EQ(volume(1).data, "volume 1");
    }
}

TEST_F(DriveErase, NeedsAWordForTheDrive)
{
    patch(bmic(kSenseErase), offsetof(ERASE_STATE, wOffsetToPhysicalDriveEraseState), {0xFF, 0xFF});
    EXPECT_THAT(erase(physicalDrive(5), ATTR_VALUE_ERASE_PATTERN_2), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());

    Sim::Machine small = usualMachine();
    small.controllers[0].maxLogicalDrives = 32;
    small.controllers[0].maxPhysicalDrives = 128;
    start(small);
    for (Core::Device* drive : std::initializer_list<Core::Device*>{&physicalDrive(5), &logicalDrive(1)}) {
        EXPECT_THAT(erase(*drive, ATTR_VALUE_ERASE_PATTERN_2), HasStatus(ATTR_VALUE_STATUS_NOT_SUPPORTED));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());
    }
}

TEST_F(DriveErase, LeavesASanitizeToTheDriveWhereTheControllerHasNone)
{
    Sim::Machine server = usualMachine();
    Sim::setSupport(server.controllers[0], Sim::Feature::ControllerSanitize, false);
    start(server);

    const auto patterns = capability(physicalDrive(5), OPERATION_WRITE_ERASE_DRIVE)->findClass(ATTR_NAME_ERASE_PATTERN);
    const auto crypto = patterns->findInstance(ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE);
    ASSERT_TRUE(crypto);
    EXPECT_TRUE(crypto->findClass(ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE));
    EXPECT_EQ(patterns->defaultInstance()->value(), ATTR_VALUE_ERASE_PATTERN_4);

    ASSERT_THAT(erase(physicalDrive(5), ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x48));

    Schema::capabilityMask().m_SanitizeSupport = false;
    EXPECT_THAT(erase(physicalDrive(4), ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE),
                HasStatus(ATTR_VALUE_STATUS_NOT_SUPPORTED));
}

} // namespace
