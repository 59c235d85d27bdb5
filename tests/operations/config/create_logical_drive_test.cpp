#include "common/byte_view.h"
#include "operations/config/logical_drive/caching_memory.h"
#include "operations/config/logical_drive/create_logical_drive.h"
#include "sim/bmic/features.h"
#include "sim/bmic/volume/ssd_cache.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using CreateLogicalDrive = VolumesTest;

TEST_F(CreateLogicalDrive, MakesEveryLevelInBothMapLayouts)
{
    const struct {
        const char* level;
        unsigned drives, faultTolerance, distribution, redundantDrives;
    } kLevels[] = {
        {ATTR_VALUE_RAID_0, 1, 0, 2, 0},    {ATTR_VALUE_RAID_1, 2, 2, 2, 0},     {ATTR_VALUE_RAID_10, 4, 2, 2, 0},
        {ATTR_VALUE_RAID_1ADM, 3, 6, 2, 2}, {ATTR_VALUE_RAID_10ADM, 6, 6, 2, 4}, {ATTR_VALUE_RAID_5, 3, 3, 2, 0},
        {ATTR_VALUE_RAID_50, 6, 3, 7, 2},   {ATTR_VALUE_RAID_6, 4, 5, 2, 2},     {ATTR_VALUE_RAID_60, 8, 5, 7, 4},
    };
    for (const unsigned maxDrives : {128U, 256U}) {
        for (const auto& [level, drives, faultTolerance, distribution, redundantDrives] : kLevels) {
            SCOPED_TRACE(testing::Message() << level << " of " << maxDrives);
            Sim::Machine server = machineWithDrives(drives);
            server.controllers[0].maxPhysicalDrives = maxDrives;
            start(server);

            ASSERT_THAT(create(planArray(0, drives), {{ATTR_NAME_RAID, level}, {ATTR_NAME_PARITY_GROUP_COUNT, "2"}}),
                        AllOf(Succeeds(), Has(ATTR_NAME_DRIVE_NUMBER, "0")));

            EXPECT_EQ(sentConfiguration().wFaultToleranceMode, faultTolerance);
            EXPECT_EQ(sentConfiguration().bDataDistributionMode, distribution);
            EXPECT_EQ(sentConfiguration().wDrivesConsumedForFaultTolerance, redundantDrives);
            EXPECT_EQ(sentConfiguration().pbBigDriveAssignmentMap[0], maxDrives == 128 ? (1U << drives) - 1 : 0);
            EXPECT_EQ(volume(0).dataDrives.size(), drives);
            EXPECT_EQ(volume(0).blocks, kBlocks);
            EXPECT_THAT(logicalDrive(0), Has(ATTR_NAME_RAID, level)); // The first one reenumerates.
            EXPECT_THAT(rejectedWrites(), IsEmpty());
        }
    }
}

TEST_F(CreateLogicalDrive, PutsTheExtendedMapWhereTheControllerSaysAndNowhereElse)
{
    constexpr std::size_t kDataMapOffsetField = 250;
    constexpr std::size_t kBigMap = 98;
    Sim::Machine server = machineWithDrives(3);
    server.controllers[0].maxPhysicalDrives = 256;
    start(server);
    ASSERT_THAT(create(planArray(0, 3)), Succeeds());

    const Sim::Bytes sent = commands(bmic(kSetConfiguration)).at(0).sent;
    const std::size_t mapOffset = Sim::getLittle(sent, kDataMapOffsetField, 2);
    ASSERT_GE(mapOffset, sizeof(LOGICAL_DRIVE_CONFIG));
    ASSERT_LT(mapOffset + 32, sent.size());
    EXPECT_EQ(sent[mapOffset], 0x07);
    EXPECT_TRUE(std::all_of(sent.begin() + kBigMap, sent.begin() + kBigMap + 16, [](auto byte) { return byte == 0; }));

    for (const std::uint16_t wild : {0xFFFF, 0}) {
        start(server);
        Schema::Array& target = planArray(0, 3);
        patch(bmic(0x50), kDataMapOffsetField, {static_cast<std::uint8_t>(wild), static_cast<std::uint8_t>(wild >> 8)});
        EXPECT_THAT(create(target), HasStatus(ATTR_VALUE_STATUS_FAILURE)) << wild;
        EXPECT_THAT(commands(bmic(kSetConfiguration)), IsEmpty()) << wild;
    }
}

TEST_F(CreateLogicalDrive, FillsTheLowestNumbersBehindTheExistingVolumes)
{
    start(raid5With({0, 1, 3}));

    EXPECT_THAT(create(array(), {{ATTR_NAME_VOLUMES_TO_CREATE, "3"},
                                 {ATTR_NAME_USEABLE_BLOCKS, std::to_string(3 * kBlocks)},
                                 {ATTR_NAME_AUTO_REENUMERATE, "YES"}}),
                AllOf(Succeeds(), Has(ATTR_NAME_DRIVE_NUMBER, "5")));

    EXPECT_THAT(volumeNumbers(), ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_EQ(volume(2).offset, 3 * kBlocksPerDrive);
    EXPECT_EQ(volume(5).offset, 5 * kBlocksPerDrive);
    EXPECT_EQ(volume(3).data, "volume 3");
    EXPECT_THAT(logicalDrive(4), Has(ATTR_NAME_USEABLE_BLOCKS, std::to_string(kBlocks)));
}

TEST_F(CreateLogicalDrive, NeverWritesOverAVolumeThatTheTreeDoesNotKnow)
{
    start(raid5With({0}));
    ASSERT_THAT(create(array()), Succeeds());
    clearCommands();

    EXPECT_THAT(create(array()), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(CreateLogicalDrive, AppliesItsSettingsAndSignsTheDisk)
{
    start(raid5With({0}));

    ASSERT_THAT(create(array(), {{ATTR_NAME_LOGICAL_DRIVE_NAME, "logs"},
                                 {ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                                 {ATTR_NAME_VOLUME_VISIBLE, ATTR_VALUE_VOLUME_VISIBLE_FALSE}}),
                Succeeds());

    Common::Bytes block(512);
    volume(1).contents.read(0, block);
    EXPECT_NE(sentConfiguration().dwSignature, 0U);
    EXPECT_EQ(Common::ByteView(block).be32(440), sentConfiguration().dwSignature);
    EXPECT_EQ(volume(1).label, "logs");
    EXPECT_TRUE(volume(1).hidden);
    reenumerate();
    EXPECT_THAT(logicalDrive(0), Has(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED));
    EXPECT_THAT(logicalDrive(1), Has(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED));
}

TEST_F(CreateLogicalDrive, CutsOnlySmallSizesToWholeCylinders)
{
    const std::pair<std::uint64_t, std::uint64_t> kSizes[] = {{32640 + 8159, 32640}, {600'000'001, 600'000'001}};
    for (const auto& [asked, made] : kSizes) {
        start(raid5With({0}));
        ASSERT_THAT(create(array(), {{ATTR_NAME_USEABLE_BLOCKS, std::to_string(asked)}}), Succeeds());
        EXPECT_EQ(volume(1).blocks, made);
    }
}

TEST_F(CreateLogicalDrive, RefusesWhatCannotBeBuiltBeforeItWrites)
{
    const auto invalid = [](const char* name) {
        return AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, name));
    };
    const std::pair<Arguments, testing::Matcher<const Core::AttributeSource&>> kCases[] = {
        {{{ATTR_NAME_RAID, "RAID 7"}}, invalid(ATTR_NAME_RAID)},
        {{{ATTR_NAME_RAID, ATTR_VALUE_RAID_6}}, invalid(ATTR_NAME_RAID)},
        {{{ATTR_NAME_RAID, ATTR_VALUE_RAID_50}}, invalid(ATTR_NAME_PARITY_GROUP_COUNT)},
        {{{ATTR_NAME_STRIPE_SIZE, "0"}}, invalid(ATTR_NAME_STRIPE_SIZE)},
        {{{ATTR_NAME_SECTORS, "0"}}, invalid(ATTR_NAME_SECTORS)},
        {{{ATTR_NAME_VOLUMES_TO_CREATE, "0"}}, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL)},
        {{{ATTR_NAME_VOLUMES_TO_CREATE, "64"}}, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG)},
        {{{ATTR_NAME_USEABLE_BLOCKS, "32639"}}, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL)},
        {{{ATTR_NAME_USEABLE_BLOCKS, "2097152000"}}, FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG)},
        {{{ATTR_NAME_USEABLE_BLOCKS, "9223372036854775808"}, // Twice this wraps to 0.
          {ATTR_NAME_VOLUMES_TO_CREATE, "2"},
          {ATTR_NAME_USEABLE_BLOCKS_MODIFIER, ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME}},
         FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG)},
    };
    start(raid5With({0}));
    for (const auto& [arguments, refusal] : kCases)
        EXPECT_THAT(create(array(), arguments), refusal);
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(CreateLogicalDrive, ReportsEveryFailedWriteButThatOfTheSignature)
{
    const std::pair<std::uint8_t, bool> kWrites[] = {
        {kSetConfiguration, false}, {0xC0, false}, {0x57, false}, {0x30, true}};
    for (const auto& [opcode, succeeds] : kWrites) {
        start(raid5With({0}));
        fail(bmic(opcode));
        EXPECT_EQ(create(array(), {{ATTR_NAME_LOGICAL_DRIVE_NAME, "logs"}}).IsSuccess(), succeeds) << int{opcode};
        EXPECT_EQ(volume(0).data, "volume 0");
    }
}

TEST_F(CreateLogicalDrive, GivesSparesOnlyToALevelThatCanUseThem)
{
    for (const auto& [level, spares] : {std::pair{ATTR_VALUE_RAID_0, 0U}, {ATTR_VALUE_RAID_1, 1U}}) {
        start(machineWithDrives(3));
        ASSERT_THAT(create(planArray(0, 2, 2), {{ATTR_NAME_RAID, level}}), Succeeds());
        EXPECT_EQ(volume(0).spareDrives.size(), spares) << level;
    }
}

// Capabilities

struct CreationCapabilities : VolumesTest {
    Core::CapabilityPtr levelsOn(unsigned drives)
    {
        start(machineWithDrives(drives));
        return capability(planArray(0, drives), OPERATION_WRITE_CREATE_LOGICAL_DRIVE)->findClass(ATTR_NAME_RAID);
    }
};

TEST_F(CreationCapabilities, OfferTheLevelsAndGroupsThatTheDrivesAllow)
{
    const auto onThree = levelsOn(3);
    EXPECT_THAT(onThree->instanceValues(), ElementsAre(ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_1ADM, ATTR_VALUE_RAID_5));
    EXPECT_EQ(onThree->defaultInstance()->value(), ATTR_VALUE_RAID_5);

    const auto onTwelve = levelsOn(12);
    const auto groups = [&](const char* level) {
        return onTwelve->findInstance(level)->findClass(ATTR_NAME_PARITY_GROUP_COUNT);
    };
    EXPECT_THAT(groups(ATTR_VALUE_RAID_50)->instanceValues(), ElementsAre("2", "3", "4"));
    EXPECT_THAT(groups(ATTR_VALUE_RAID_60)->instanceValues(), ElementsAre("2", "3"));
    EXPECT_EQ(groups(ATTR_VALUE_RAID_50)->defaultInstance()->value(), "2");
}

TEST_F(CreationCapabilities, DropTheStripesThatParityCannotSpan)
{
    levelsOn(8);
    controller().SetAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "4096");
    const auto levels = capability(array(), OPERATION_WRITE_CREATE_LOGICAL_DRIVE)->findClass(ATTR_NAME_RAID);
    const auto largestStripe = [](const Core::CapabilityPtr& parent) {
        return parent->findClass(ATTR_NAME_STRIPE_SIZE)->instanceValues().back();
    };

    EXPECT_EQ(largestStripe(levels->findInstance(ATTR_VALUE_RAID_5)), "512");
    EXPECT_EQ(largestStripe(levels->findInstance(ATTR_VALUE_RAID_50)->Children().front()->findInstance("2")), "1024");
    EXPECT_EQ(largestStripe(levels->findInstance(ATTR_VALUE_RAID_10)), "2048");
}

TEST_F(CreationCapabilities, HaveDefaultsThatFillTheArray)
{
    start(raid5With({0}));
    const auto operation = array().GetOperation(OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    ASSERT_EQ(operation->completeArguments(array()), Core::DeviceOperation::Completion::Complete);

    ASSERT_THAT(array().PerformOperation(operation), Succeeds());

    EXPECT_EQ(volume(1).raid, Sim::RaidLevel::Raid5);
    EXPECT_EQ(volume(1).sectorsPerTrack, 32U);
    reenumerate();
    EXPECT_FALSE(array().HasOperation(OPERATION_WRITE_CREATE_LOGICAL_DRIVE));
}

// Cache volumes

struct CacheVolume : VolumesTest {
    CacheVolume() { startWithSsds(3); }

    /// Volume 0 is the primary, on the first drive; the others are SSDs, the array of the cache volume.
    void startWithSsds(unsigned ssdCount)
    {
        Sim::Machine server = machineWithDrives(1 + ssdCount);
        for (unsigned ssd = 1; ssd <= ssdCount; ++ssd)
            server.controllers[0].devices[ssd].interface = Sim::DriveInterface::SasSsd;
        Sim::LogicalDrive primary;
        primary.dataDrives = {0};
        primary.blocks = 81'600'000;
        server.controllers[0].addLogicalDrive(primary);
        start(server);
        planArray(1, ssdCount);
    }

    Core::OperationReturn createCache(Arguments arguments = {})
    {
        arguments.push_back({ATTR_NAME_RAID, ATTR_VALUE_RAID_5});
        arguments.push_back({ATTR_NAME_USEABLE_BLOCKS, "40800000"});
        arguments.push_back({ATTR_NAME_PRIMARY_LUN_TO_CACHE, logicalDrive(0).GetValueFor(ATTR_NAME_UNIQUE_ID)});
        Operations::WriteCreateLogicalDrive holder;
        for (const auto& argument : arguments)
            holder.addArgument(argument);
        return Operations::createCacheVolume(array(1), holder);
    }
};

TEST_F(CacheVolume, IsHiddenAndPairedWithItsPrimary)
{
    controller().SetAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "65536"); // 0 in 16 bits.

    ASSERT_THAT(createCache({{ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}}), Succeeds());

    EXPECT_TRUE(volume(1).hidden);
    EXPECT_EQ(volume(1).stripBlocks, 64U);
    EXPECT_EQ(volume(1).state<Sim::SsdCache>().primary, 0U);
    EXPECT_EQ(volume(1).state<Sim::SsdCache>().writePolicy, 3);
    EXPECT_THAT(rejectedWrites(), IsEmpty());
}

TEST_F(CacheVolume, IsNotWrittenForABadPrimaryOrBadSettings)
{
    EXPECT_THAT(createCache({{ATTR_NAME_PRIMARY_LUN_TO_CACHE, "none"}}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));

    // Of several bad settings, the last in the order of the fields is named, whatever the order of the arguments.
    const std::pair<Arguments, const char*> kBadSettings[] = {
        {{{ATTR_NAME_USEABLE_BLOCKS, "33554431"}}, ATTR_NAME_USEABLE_BLOCKS},
        {{{ATTR_NAME_CACHE_ALGORITHM, "fastest"}}, ATTR_NAME_CACHE_ALGORITHM},
        {{{ATTR_NAME_CACHE_LINE_SIZE, "100"}}, ATTR_NAME_CACHE_LINE_SIZE},
        {{{ATTR_NAME_MAX_LU_WRITE_COMMANDS, "65"}}, ATTR_NAME_MAX_LU_WRITE_COMMANDS},
        {{{ATTR_NAME_MAX_LU_READ_COMMANDS, "256"}}, ATTR_NAME_MAX_LU_READ_COMMANDS},
        {{{ATTR_NAME_CACHE_WRITE_POLICY, "y"}, {ATTR_NAME_CACHE_LINE_SIZE, "100"}}, ATTR_NAME_CACHE_WRITE_POLICY},
        {{{ATTR_NAME_MAX_LU_READ_COMMANDS, "65"},
          {ATTR_NAME_CACHE_ALGORITHM, "x"},
          {ATTR_NAME_CACHE_WRITE_POLICY, "y"}},
         ATTR_NAME_MAX_LU_READ_COMMANDS},
    };
    for (const auto& [settings, named] : kBadSettings) {
        EXPECT_THAT(createCache(settings),
                    AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, named)))
            << named;
    }
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(CacheVolume, OfParityOnOneDriveIsRefused)
{
    startWithSsds(1); // Its strip size has no data drive to be divided by.
    EXPECT_THAT(createCache(),
                AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_RAID)));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(CacheVolume, IsRemovedWhenThePairingFails)
{
    fail(bmic(0xC0), nth(3)); // After the cache maps for the new volume and for its primary.

    EXPECT_THAT(createCache(), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(volumeNumbers(), ElementsAre(0));
}

TEST_F(CacheVolume, IsBoundedByTheCachingMemory)
{
    using Operations::CachingAlgorithm;
    controller().SetAttribute(ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, "1000");
    controller().SetAttribute(ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, "64");
    controller().SetAttribute(ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS, "20");
    controller().SetAttribute(ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS, "30");

    for (const auto& [bytes, units] :
         {std::pair<std::uint64_t, std::uint64_t>{3'000'000, 512}, {20'000, 296}, {999, 0}}) {
        controller().SetAttribute(ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, std::to_string(bytes));
        const Operations::CachingMemory memory(array());
        EXPECT_EQ(memory.cachingMemoryUnits(CachingAlgorithm::Hashing), units);
        EXPECT_EQ(memory.maxCacheVolumeBlocks(CachingAlgorithm::Hashing), units != 0 ? 2 * bytes : 0);
        EXPECT_EQ(memory.maxDataVolumeBlocks(CachingAlgorithm::Hashing), units << 30);
    }
}

} // namespace
