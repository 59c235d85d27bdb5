#include "common/byte_view.h"
#include "sim/bmic/drive/device_identity.h"
#include "tests/operations/config/settings_fixture.h"

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::uint8_t kClear = 0x6E;

struct Clearing : SettingsTest {
    static constexpr std::size_t kBootSignature = 510;

    /// A mounted boot volume, on a controller in predictive spare rebuild.
    void startInUse(bool hasClearCommand)
    {
        Sim::Machine server = serverWith(R"({"number": 1, "raid": "1", "dataDrives": [0, 1], "mounted": true},
                                            {"number": 2, "dataDrives": [2], "spareDrives": [3]})",
                                         R"("parameters": {"driveConfigurationFlags": 128},)");
        Sim::Controller& simulated = server.controllers[0];
        Sim::setSupport(simulated, Sim::Feature::ClearConfiguration, hasClearCommand);
        std::ranges::fill(simulated.state<Sim::Parameters>().block.sSecondaryBootLUN, 7);
        simulated.logicalDrives[0].contents.write(0, bootBlock(0x55, 0xAA));
        start(server);
    }

    /// "EFI PART", and the address of the other header.
    static Sim::Bytes gptHeader(std::uint64_t other)
    {
        Sim::Bytes header(512);
        Common::storeBytes(header, 0, Common::bytesOfText("EFI PART"));
        Common::storeLittleEndian(header, 32, 8, other);
        return header;
    }

    static Sim::Bytes bootBlock(std::uint8_t first, std::uint8_t second)
    {
        Sim::Bytes block(kBootSignature);
        block.insert(block.end(), {first, second});
        return block;
    }

    Core::OperationReturn clear(const char* argument)
    {
        return perform(controller(), OPERATION_WRITE_CLEAR_CONFIGURATION, {{argument, argument}});
    }

    bool& holdsMetadata(unsigned drive)
    {
        return simController().findDevice(drive)->state<Sim::DeviceCondition>().holdsMetadata;
    }
};

TEST_F(Clearing, AMountedVolumeGoesOnlyByForce)
{
    for (const bool hasClearCommand : {true, false}) {
        SCOPED_TRACE(hasClearCommand);
        startInUse(hasClearCommand);
        EXPECT_THAT(clear("YES"), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES));
        EXPECT_THAT(writes(), IsEmpty());

        ASSERT_THAT(clear(ATTR_NAME_CLEAR_CONFIGURATION_FORCED), Succeeds());
        EXPECT_THAT(rejectedWrites(), IsEmpty());
        EXPECT_TRUE(simController().logicalDrives.empty());
        EXPECT_EQ(commands(bmic(kClear)).size(), hasClearCommand ? 1U : 0U);
        EXPECT_THAT(commands(anyWrite()),
                    testing::Contains(testing::Field(&Sim::CommandRecord::sent, bootBlock(0xDE, 0xAD))));
        EXPECT_THAT(parameters().sSecondaryBootLUN, testing::Each(0));
        EXPECT_EQ(parameters().bDriveConfigurationFlags, 0);

        reenumerate();
        EXPECT_TRUE(all<Schema::Array>().empty());
        EXPECT_THAT(clear("YES"), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED));
    }
}

TEST_F(Clearing, VolumesThatSurviveAFailedClearStillBoot)
{
    startInUse(true);
    fail(bmic(kClear));
    EXPECT_THAT(clear(ATTR_NAME_CLEAR_CONFIGURATION_FORCED), HasStatus(ATTR_VALUE_STATUS_FAILURE));

    Sim::Bytes block(512);
    simController().logicalDrives[0].contents.read(0, block);
    EXPECT_EQ(block, bootBlock(0x55, 0xAA));
    EXPECT_THAT(parameters().sSecondaryBootLUN, testing::Each(7));
}

/// One bad block must not keep the host from recognising the rest of a volume's old contents.
TEST_F(Clearing, AnUnreadableBootRecordStillLeavesNeitherPartitionHeader)
{
    constexpr std::uint8_t kRead16 = 0x88;
    constexpr std::uint8_t kWrite16 = 0x8A;
    for (const bool hasClearCommand : {true, false}) {
        SCOPED_TRACE(hasClearCommand);
        startInUse(hasClearCommand);
        Sim::LogicalDrive& volume = simController().logicalDrives[0];
        const std::uint64_t lastBlock = volume.blocks - 1;
        volume.contents.write(1, gptHeader(lastBlock));
        volume.contents.write(lastBlock, gptHeader(1));
        Sim::CommandFilter reads = scsi(kRead16);
        Sim::CommandFilter writes = scsi(kWrite16);
        reads.unit = writes.unit = volume.number;
        fail(reads, nth(1));

        ASSERT_THAT(clear(ATTR_NAME_CLEAR_CONFIGURATION_FORCED), Succeeds());
        std::vector<std::uint64_t> marked;
        for (const auto& write : commands(writes)) {
            EXPECT_EQ(Common::ByteView(write.sent).rawText(0, 8), "DEADDEAD");
            marked.push_back(Common::ByteView(write.cdb).be64(2));
        }
        EXPECT_THAT(marked, ElementsAre(1, lastBlock));
    }
}

TEST_F(Clearing, TheRawCommandHasNoSafeguards)
{
    startInUse(false);
    EXPECT_THAT(availability(physicalDrive(5), OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));

    startInUse(true);
    holdsMetadata(5) = true;
    EXPECT_THAT(perform(physicalDrive(5), OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC), Succeeds());
    EXPECT_FALSE(holdsMetadata(5));
    EXPECT_EQ(simController().logicalDrives.size(), 2U);

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC), Succeeds());
    EXPECT_TRUE(simController().logicalDrives.empty());
}

TEST_F(Clearing, MetadataIsClearedFromMaskedDrivesUntilTheFirstFailure)
{
    start(serverWith("", R"("mixedMode": true,)"));
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_CLEAR_RIS),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS));

    for (const unsigned drive : {2, 4, 6})
        holdsMetadata(drive) = true;
    reenumerate();
    fail(bmic(kClear), {2, 100});
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CLEAR_RIS), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(holdsMetadata(2));
    EXPECT_EQ(commands(bmic(kClear)).back().payload<CLEAR_CONTROLLER_CONFIG>().dwDriveSpecifier, 4U);

    clearFaults();
    EXPECT_THAT(perform(physicalDrive(6), OPERATION_WRITE_CLEAR_RIS), Succeeds());
    EXPECT_FALSE(holdsMetadata(6));
    EXPECT_THAT(availability(physicalDrive(0), OPERATION_WRITE_CLEAR_RIS),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS));
}

} // namespace
