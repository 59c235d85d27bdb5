#include "commands/payloads/cache.h"
#include "operations/config/cache/ssd/cache_volume_arguments.h"
#include "operations/config/cache/ssd/cacheable_volumes.h"
#include "schema/drive/physical_drive.h"
#include "sim/bmic/volume/ssd_cache.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kCreate = OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE;
constexpr const char* kModify = OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS;
constexpr const char* kDelete = OPERATION_WRITE_DELETE_SSD_CACHING;

/// Logical drive 0 is too small to be cached; 1 and 2 are not. Drives 1 to 3 are SSDs.
struct SsdCaching : VolumesTest {
    SsdCaching()
    {
        Sim::Machine server = machineWithDrives(4);
        for (unsigned ssd = 1; ssd <= 3; ++ssd)
            server.controllers[0].devices[ssd].interface = Sim::DriveInterface::SasSsd;
        std::uint64_t offset = 0;
        for (const std::uint64_t blocks : {kBlocks, 500 * kBlocks, 100 * kBlocks}) {
            Sim::LogicalDrive drive;
            drive.number = server.controllers[0].logicalDrives.size();
            drive.dataDrives = {0};
            drive.blocks = blocks;
            drive.offset = offset;
            server.controllers[0].addLogicalDrive(drive);
            offset += blocks + 4096 - blocks % 2048;
        }
        start(server);
    }

    std::string idOf(unsigned number) { return logicalDrive(number).GetValueFor(ATTR_NAME_UNIQUE_ID); }

    void createCacheArray()
    {
        Arguments drives;
        for (unsigned ssd = 1; ssd <= 3; ++ssd)
            drives.push_back({ATTR_NAME_UNIQUE_ID, physicalDrive(ssd).GetValueFor(ATTR_NAME_UNIQUE_ID)});
        ASSERT_THAT(perform(controller(), OPERATION_WRITE_CREATE_CACHING_ARRAY, drives), Succeeds());
        reenumerate();
    }

    /// Logical drive 3 becomes the cache of 1.
    void pair(const char* policy)
    {
        createCacheArray();
        ASSERT_THAT(perform(logicalDrive(1), kCreate,
                            {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0},
                             {ATTR_NAME_USEABLE_BLOCKS, "40800000"},
                             {ATTR_NAME_CACHE_WRITE_POLICY, policy}}),
                    Succeeds());
        reenumerate();
        clearCommands();
    }

    std::uint64_t sentParameter() { return Sim::getBig(commands(bmic(0xC0)).at(0).cdb, 2, 4); }
};

TEST_F(SsdCaching, OffersACacheForEachVolumeThatCanHaveOne)
{
    EXPECT_THAT(availability(logicalDrive(1), kCreate), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHING_ARRAY));
    EXPECT_THAT(availability(array(0), kCreate), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_ARRAY));
    createCacheArray();
    EXPECT_THAT(availability(logicalDrive(0), kCreate), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_SMALL));

    const auto primaries = capability(array(1), kCreate)->findClass(ATTR_NAME_PRIMARY_LUN_TO_CACHE);
    ASSERT_TRUE(primaries);
    ASSERT_THAT(primaries->instanceValues(), ElementsAre(idOf(1), idOf(2)));
    EXPECT_EQ(primaries->defaultInstance()->value(), idOf(1));

    const auto levelsFor = [&](unsigned number) {
        return primaries->findInstance(idOf(number))->findClass(ATTR_NAME_RAID);
    };
    ASSERT_THAT(levelsFor(1)->instanceValues(), ElementsAre(ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_5));
    EXPECT_EQ(levelsFor(1)->defaultInstance()->Children().front()->defaultInstance()->value(), "40800000"); // A tenth.
    const auto smallSizes = levelsFor(2)->defaultInstance()->Children().front();
    EXPECT_EQ(smallSizes->defaultInstance()->value(), "33554432");
    EXPECT_THAT(*smallSizes, Has(ATTR_NAME_MAXIMUM_VALUE, "81600000"));

    controller().SetAttribute(ATTR_NAME_SSD_CACHING_VERSION, "1");
    const auto oldLevels = capability(logicalDrive(1), kCreate)->findClass(ATTR_NAME_RAID);
    ASSERT_THAT(oldLevels->instanceValues(), ElementsAre(ATTR_VALUE_RAID_0));
    EXPECT_FALSE(oldLevels->defaultInstance()->findClass(ATTR_NAME_CACHE_WRITE_POLICY));
}

TEST_F(SsdCaching, CreatesACacheFromTheDefaultsOfTheCacheArray)
{
    createCacheArray();
    const auto operation = array(1).GetOperation(kCreate);
    ASSERT_TRUE(operation) << testing::PrintToString(availability(array(1), kCreate));
    ASSERT_EQ(operation->completeArguments(array(1)), Core::DeviceOperation::Completion::Complete);
    ASSERT_THAT(array(1).PerformOperation(operation), Succeeds());

    EXPECT_EQ(volume(3).raid, Sim::RaidLevel::Raid5);
    EXPECT_EQ(volume(3).state<Sim::SsdCache>().primary, 1U);
    EXPECT_EQ(volume(3).state<Sim::SsdCache>().writePolicy, 3);
    EXPECT_THAT(rejectedWrites(), IsEmpty());
    reenumerate();
    EXPECT_THAT(availability(logicalDrive(1), kCreate), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CACHED));
}

TEST_F(SsdCaching, KeepsTheRatioAndTheAcceleratorOfAPrimary)
{
    pair(ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH);
    EXPECT_THAT(
        perform(controller(), OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, {{ATTR_NAME_CACHE_RATIO_READ_PERCENT, "50"}}),
        Has(ATTR_NAME_OPERATION_FAILURE_REASON, ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_VXBRANTEL));

    ASSERT_THAT(
        perform(controller(), OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR,
                {{ATTR_NAME_UNIQUE_ID, idOf(1), Core::DeviceOperation::REMOVE}, {ATTR_NAME_UNIQUE_ID, idOf(3)}}),
        Succeeds());
    const Sim::CommandRecord sent = commands(bmic(0xC0)).at(0);
    EXPECT_EQ(sent.sent.at(sent.payload<CACHE_CONFIG_STATUS>().wOffsetToExtendedCacheDisabledMap), 0xFD);
}

TEST_F(SsdCaching, ChangesItsParametersFromEitherEnd)
{
    pair(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
    for (const unsigned end : {1, 3}) {
        clearCommands();
        ASSERT_THAT(perform(logicalDrive(end), kModify,
                            {{ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH},
                             {ATTR_NAME_MAX_LU_WRITE_COMMANDS, "64"}}),
                    Succeeds());
        EXPECT_EQ(sentParameter(), 0x00050003U);
        const auto sent = commands(bmic(0xC0)).at(0).payload<LU_CACHE_CREATE>();
        EXPECT_EQ(sent.bWritePolicy, 2);
        EXPECT_EQ(sent.wPrimaryLUN, 1);
        EXPECT_EQ(sent.dwCacheLineSizeBlocks, 128U);
        EXPECT_EQ(sent.bWarmDepth, 3);
        EXPECT_EQ(sent.bMaxWriteCommands, 64);
        EXPECT_EQ(sent.bMaxReadCommands, 0);
    }
}

TEST_F(SsdCaching, SendsNoChangeThatIsOutOfRangeOrHasNoTarget)
{
    pair(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
    const Core::DeviceOperation::Argument kBad[] = {{ATTR_NAME_MAX_LU_WRITE_COMMANDS, "65"},
                                                    {ATTR_NAME_MAX_LU_READ_COMMANDS, "300"},
                                                    {ATTR_NAME_CACHE_WRITE_POLICY, "fast"}};
    for (const auto& bad : kBad) {
        EXPECT_THAT(perform(logicalDrive(1), kModify, {bad}),
                    AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, bad.name)));
    }
    EXPECT_THAT(perform(logicalDrive(2), kModify), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_VOLUME));

    logicalDrive(3).SetAttribute(ATTR_NAME_PRIMARY_LUN, "9");
    EXPECT_THAT(perform(logicalDrive(3), kModify), HasStatus(ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(SsdCaching, IsDeletedOnlyFromAPrimaryThatWritesThrough)
{
    pair(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
    EXPECT_THAT(availability(logicalDrive(1), kDelete), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK));

    volume(3).state<Sim::SsdCache>().writePolicy = 2;
    const Sim::Machine writingThrough = machine();
    const std::pair<Arguments, std::uint64_t> kCases[] = {
        {{}, 0x00020003},
        {{{ATTR_NAME_CACHE_DESTROY_TYPE, ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE}}, 0x00030003},
    };
    for (const auto& [arguments, parameter] : kCases) {
        start(writingThrough);
        EXPECT_THAT(availability(logicalDrive(3), kDelete),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME));
        EXPECT_THAT(perform(logicalDrive(1), kDelete, {{ATTR_NAME_CACHE_DESTROY_TYPE, "gentle"}}),
                    HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
        ASSERT_THAT(perform(logicalDrive(1), kDelete, arguments), Succeeds());
        EXPECT_EQ(sentParameter(), parameter);
        reenumerate();
        EXPECT_TRUE(Operations::isUnpaired(logicalDrive(1)));
    }
}

TEST_F(SsdCaching, DescribesItsOptionalArguments)
{
    constexpr auto kHashing = Operations::CachingAlgorithm::Hashing;
    Core::Capability root;
    Operations::addCacheLineSizeCapability(kHashing, controller(), root);
    Operations::addMaxLuCommandsCapability(root);
    EXPECT_THAT(
        root.findClass(ATTR_NAME_CACHE_LINE_SIZE)->instanceValues(),
        ElementsAre(ATTR_VALUE_CACHE_LINE_SIZE_64, ATTR_VALUE_CACHE_LINE_SIZE_128, ATTR_VALUE_CACHE_LINE_SIZE_256));
    EXPECT_THAT(*root.findClass(ATTR_NAME_MAX_LU_READ_COMMANDS), Has(ATTR_NAME_MAXIMUM_VALUE, "64"));

    Core::Capability& volumes = root.addClass(ATTR_NAME_PRIMARY_LUN_TO_CACHE);
    EXPECT_TRUE(Operations::hasCacheableDataVolume(kHashing, controller()));
    EXPECT_TRUE(Operations::addCacheableDataVolumeInstances(kHashing, controller(), volumes));
    EXPECT_THAT(volumes.instanceValues(), ElementsAre(idOf(1), idOf(2)));
}

} // namespace
