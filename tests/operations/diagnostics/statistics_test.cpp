// The counters of SSD caching and of the performance monitor.
#include "commands/payloads/cache.h"
#include "common/hex.h"
#include "tests/operations/info/volume_fixture.h"
#include "tests/support/reports.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;

namespace {

// Logical drive 1 is the cache of logical drive 0.
constexpr const char* kCachePair = R"({"number":1,"dataDrives":[0]},
    {"number":2,"dataDrives":[1],"config":{"property":4},"ssdCache":{"primary":1}},
    {"number":3,"dataDrives":[2]})";
constexpr const char* kSmallController = R"("maxLogicalDrives":32,"maxPhysicalDrives":128,)";

#define STATISTIC(member) FIELD_OF(LU_CACHE_STATS, member)

struct SsdCacheStatistics : VolumeInfoTest {
    Core::OperationReturn read(unsigned number)
    {
        clearCommands();
        return perform(logicalDrive(number), OPERATION_READ_SSD_CACHE_STATS);
    }

    std::vector<std::string> cdbs()
    {
        std::vector<std::string> blocks;
        for (const auto& command : commands(bmic(kSenseCache)))
            blocks.push_back(bytesToHex(command.cdb.data(), 10, " "));
        return blocks;
    }
};

TEST_F(SsdCacheStatistics, AShortPageGivesTotalsOfItsOwnCounts)
{
    startWith(kCachePair, kSmallController);
    answer(bmic(kSenseCache), STATISTIC(wValidDataLength), 98);
    for (const PayloadField member : {STATISTIC(qwReadCacheHits), STATISTIC(qwReadCacheMissDoLoad),
                                      STATISTIC(qwReadCacheMissLoading), STATISTIC(qwReadCacheMissSkip)})
        answer(bmic(kSenseCache), member, 1);
    answer(bmic(kSenseCache), STATISTIC(qwReadCacheMissTotal), 1000); // Not part of a short page.

    for (const unsigned number : {0U, 1U}) {
        const auto result = read(number);
        EXPECT_THAT(cdbs(), ElementsAre("26 01 00 01 00 01 C1 02 00 00")) << number;
        expectAttributes(result, {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SUCCESS},
                                  {ATTR_NAME_READ_CACHE_HITS, "1"},
                                  {ATTR_NAME_READ_CACHE_MISSES_DO_LOAD, "1"},
                                  {ATTR_NAME_READ_CACHE_MISSES_TOTAL, "3"},
                                  {ATTR_NAME_READ_CACHE_MISSES_LOCKED, ""},
                                  {ATTR_NAME_READ_CACHE_HIT_RATE, "25.000000"},
                                  {ATTR_NAME_WRITE_CACHE_HITS, "0"},
                                  {ATTR_NAME_WRITE_CACHE_MISSES_SKIP, "0"},
                                  {ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, "0"},
                                  {ATTR_NAME_WRITE_CACHE_HIT_RATE, ""}});
    }
}

TEST_F(SsdCacheStatistics, BothDrivesOfAPairAskForTheCacheDrivesPage)
{
    // Logical drive 5 is the cache of logical drive 0.
    startWith(R"({"number":1,"dataDrives":[0]},{"number":2,"dataDrives":[1]},{"number":3,"dataDrives":[2]},
                 {"number":4,"dataDrives":[3]},{"number":5,"dataDrives":[4]},
                 {"number":6,"dataDrives":[5],"config":{"property":4},"ssdCache":{"primary":1}})",
              kSmallController);
    for (const unsigned number : {0U, 5U}) {
        EXPECT_THAT(read(number), Succeeds()) << number;
        EXPECT_THAT(cdbs(), ElementsAre("26 01 00 01 00 05 C1 02 00 00")) << number;
    }
}

TEST_F(SsdCacheStatistics, ALongPageGivesTheControllersTotalsAndTheLockedMisses)
{
    startWith(kCachePair, kSmallController);
    answer(bmic(kSenseCache), STATISTIC(wValidDataLength), 99);
    answer(bmic(kSenseCache), STATISTIC(qwWriteCacheHits), 3);
    answer(bmic(kSenseCache), STATISTIC(qwWriteCacheMissSkip), 1);
    answer(bmic(kSenseCache), STATISTIC(qwWriteCacheMissTotal), 7);
    answer(bmic(kSenseCache), STATISTIC(qwReadCacheHits), 0x100000000);
    answer(bmic(kSenseCache), STATISTIC(qwReadCacheMissSkip), 5);
    answer(bmic(kSenseCache), STATISTIC(qwWriteCacheMissLocked), 2);

    expectAttributes(read(1), {{ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, "7"},
                               {ATTR_NAME_WRITE_CACHE_MISSES_LOCKED, "2"},
                               {ATTR_NAME_WRITE_CACHE_HIT_RATE, "30.000000"},
                               {ATTR_NAME_READ_CACHE_HITS, "4294967296"},
                               {ATTR_NAME_READ_CACHE_MISSES_TOTAL, "0"},
                               {ATTR_NAME_READ_CACHE_MISSES_LOCKED, "0"},
                               {ATTR_NAME_READ_CACHE_HIT_RATE, "100.000000"}});
}

TEST_F(SsdCacheStatistics, AFailedReadIsAFailure)
{
    startWith(kCachePair, kSmallController);
    fail(bmic(kSenseCache));
    const auto result = read(0);

    EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(result.HasAttribute(ATTR_NAME_READ_CACHE_HITS));
}

TEST_F(SsdCacheStatistics, OnlyTheDrivesOfAPairOnAControllerThatCachesHaveThem)
{
    startWith(kCachePair, kSmallController);
    EXPECT_THAT(availability(logicalDrive(2), OPERATION_READ_SSD_CACHE_STATS),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    startWith(kCachePair, std::string(kSmallController) + R"("features":{"ssdCaching":false},)");
    EXPECT_THAT(availability(logicalDrive(0), OPERATION_READ_SSD_CACHE_STATS),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED));
}

} // namespace

namespace {

struct PerformanceMonitorState : VolumeInfoTest {
    Core::OperationReturn set(const char* state)
    {
        clearCommands();
        return perform(controller(), OPERATION_WRITE_SET_PMS_STATE, {{ATTR_NAME_PMS_STATE, state}});
    }
};

TEST_F(PerformanceMonitorState, AMonitorThatRunsAlreadyCannotBeStarted)
{
    startWith(R"({"number":1,"dataDrives":[0]})");
    ASSERT_THAT(set(ATTR_VALUE_PMS_STATE_ENABLED), Succeeds());
    EXPECT_EQ(bytesToHex(commands().at(0).cdb.data(), 10, " "), "27 00 00 00 00 00 A7 00 00 00");
    reenumerate();
    EXPECT_THAT(controller(), Has(ATTR_NAME_PMS_RUNNING, ATTR_VALUE_PMS_RUNNING_TRUE));

    EXPECT_THAT(set(ATTR_VALUE_PMS_STATE_ENABLED), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED));
    ASSERT_THAT(set(ATTR_VALUE_PMS_STATE_DISABLED), Succeeds());
    EXPECT_EQ(bytesToHex(commands().at(0).cdb.data(), 10, " "), "27 00 00 00 00 00 A9 00 00 00");
    reenumerate();
    EXPECT_THAT(controller(), Has(ATTR_NAME_PMS_RUNNING, ATTR_VALUE_PMS_RUNNING_FALSE));

    fail(bmic(0xA7), kAlways, Sim::undelivered(EIO));
    EXPECT_THAT(set(ATTR_VALUE_PMS_STATE_ENABLED), FailsWith(ATTR_VALUE_STATUS_NOT_SUPPORTED));
}

TEST_F(PerformanceMonitorState, OnlyAKnownStateIsSent)
{
    startWith(R"({"number":1,"dataDrives":[0]})");
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_SET_PMS_STATE), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(set("ATTR_VALUE_PMS_STATE_Enabled"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(commands(anyWrite()), testing::IsEmpty());
}

TEST_F(PerformanceMonitorState, NeedsAControllerOfAFamilyWithAMonitorAndLogicalDrives)
{
    startWith("");
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_SET_PMS_STATE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED));
    startWith(R"({"number":1,"dataDrives":[0]})", R"("model":"FELWICK",)");
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_SET_PMS_STATE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

} // namespace

namespace {

constexpr std::uint8_t kSample = 0xA8;
constexpr unsigned kActivity = 1000; // What the simulated monitor adds to every counter at first.

/// Counter k of a record, as the simulated monitor makes it.
std::string counter(std::uint32_t section, unsigned record, unsigned word, unsigned activity)
{
    return std::to_string(section + record * 0x10000 + word + 1 + activity);
}

constexpr std::uint32_t kLogicalDrives = 0x1000000;
constexpr std::uint32_t kPhysicalDrives = 0x2000000;

struct PerformanceMonitorData : VolumeInfoTest {
    /// Logical drives 0 and 3, on a controller of 32 logical and 128 physical drives.
    void startWithVersion(unsigned version)
    {
        startWith(R"({"number":1,"dataDrives":[0]},{"number":4,"dataDrives":[1]})",
                  std::string(kSmallController) + R"("performanceSampleVersion":)" + std::to_string(version) + ",");
    }

    Core::OperationReturn sample(const char* reset = ATTR_VALUE_RESET_PMS_COUNTERS_FALSE,
                                 const char* type = ATTR_VALUE_PMS_DATA_TYPE_AVERAGES)
    {
        clearCommands();
        return perform(controller(), OPERATION_READ_PMS_DATA,
                       {{ATTR_NAME_RESET_PMS_COUNTERS, reset}, {ATTR_NAME_PMS_DATA_TYPE, type}});
    }

    static Report dataOf(const Core::OperationReturn& result)
    {
        for (const auto& [name, value] : result.Attributes()) {
            if (name == ATTR_NAME_PMS_DATA)
                return Report(*value.get<Core::CompositePtr>());
        }
        return Report(nullptr);
    }

    std::vector<std::uint32_t> sentFlags()
    {
        std::vector<std::uint32_t> flags;
        for (const auto& command : commands(bmic(kSample)))
            flags.push_back(Sim::getBig(command.cdb, 2, 4));
        return flags;
    }
};

TEST_F(PerformanceMonitorData, ANewestSampleHasEveryCounterOfEachDriveInTheTree)
{
    startWithVersion(110);
    const Report data = dataOf(sample());
    const unsigned activity = kActivity + 1; // The first sample only told the length.

    EXPECT_THAT(sentFlags(), ElementsAre(0x0C00, 0x0C00));
    EXPECT_EQ(data(ATTR_NAME_TYPE), "TYPE_ARRAY_CONTROLLER");
    EXPECT_EQ(data(ATTR_NAME_SAMPLE_INTERVAL), counter(0, 0, 0, activity));
    EXPECT_EQ(data(ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA), counter(0, 0, 17, activity));
    EXPECT_EQ(data(ATTR_NAME_AVG_DIRTY_CACHE_LINES), counter(0x100, 0, 1, activity));

    ASSERT_EQ(data.childCount(), 2U + 8U);
    EXPECT_THAT(data.each(ATTR_NAME_ASSOCIATION)[1], testing::HasSubstr("DRIVE_NUMBER=3"));
    const Report third = data.child(1);
    EXPECT_EQ(third(ATTR_NAME_LOGICAL_WRITES), "0"); // The monitor counts what the drive has done.
    EXPECT_EQ(third(ATTR_NAME_LOGICAL_READS), counter(kLogicalDrives, 3, 1, activity));
    EXPECT_EQ(third(ATTR_NAME_COALESCED_REQUESTS), counter(kLogicalDrives, 3, 21, activity));
    EXPECT_EQ(third(ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_1_2), counter(kLogicalDrives, 3, 24, activity));
    EXPECT_EQ(third(ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_15), counter(kLogicalDrives, 3, 79, activity));
    const Report lastDrive = data.child(9);
    EXPECT_EQ(lastDrive(ATTR_NAME_TYPE), "TYPE_PHYSICAL_DRIVE");
    EXPECT_EQ(lastDrive(ATTR_NAME_PHYSICAL_FLAGS), counter(kPhysicalDrives, 7, 6, activity));

    // The length is known now.
    static_cast<void>(sample());
    EXPECT_THAT(sentFlags(), ElementsAre(0x0C00));
}

TEST_F(PerformanceMonitorData, AResetComesWithTheSampleThatTheCallerGets)
{
    // 104 + 64 x 320 + 128 x 52 bytes, longer than the first sample asks for.
    startWith(R"({"number":1,"dataDrives":[0],"performanceWrites":7})",
              R"("maxLogicalDrives":64,"maxPhysicalDrives":128,"performanceSampleVersion":110,)");

    // The length is learned from one sample without the reset, whose answer is dropped; then the reset goes once.
    const Report first = dataOf(sample(ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, ATTR_VALUE_PMS_DATA_TYPE_RAW));
    EXPECT_THAT(sentFlags(), ElementsAre(0x0E00, 0x0F00));
    EXPECT_EQ(commands(bmic(kSample)).at(1).length, 27240U);
    EXPECT_EQ(first.child(0)(ATTR_NAME_LOGICAL_WRITES), "7");
    EXPECT_EQ(first(ATTR_NAME_SAMPLE_INTERVAL), counter(0, 0, 0, kActivity + 1));

    const Report next = dataOf(sample(ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, ATTR_VALUE_PMS_DATA_TYPE_RAW));
    EXPECT_THAT(sentFlags(), ElementsAre(0x0E00));
    EXPECT_EQ(next.child(0)(ATTR_NAME_LOGICAL_WRITES), "0");
    EXPECT_EQ(next(ATTR_NAME_SAMPLE_INTERVAL), counter(0, 0, 0, 0));
}

TEST_F(PerformanceMonitorData, AResetWhoseLengthCannotBeLearnedIsNotSent)
{
    startWithVersion(110);
    fail(bmic(kSample), nth(1));
    EXPECT_THAT(sample(ATTR_VALUE_RESET_PMS_COUNTERS_TRUE), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(sentFlags(), ElementsAre(0x0C00));

    // The next one learns the length afresh, and the counters were never reset.
    EXPECT_EQ(dataOf(sample(ATTR_VALUE_RESET_PMS_COUNTERS_TRUE))(ATTR_NAME_SAMPLE_INTERVAL),
              counter(0, 0, 0, kActivity + 1));
    EXPECT_THAT(sentFlags(), ElementsAre(0x0C00, 0x0D00));
}

TEST_F(PerformanceMonitorData, ADriveOfNativeFourKilobyteSectorsHasNoNode)
{
    // A controller that cannot use such a drive shows it apart, with a type of its own.
    start(R"({"controllers":[{"slot":1,"maxLogicalDrives":32,"maxPhysicalDrives":128,
        "features":{"nativeBlocks4K":false},"drives":[
        {"port":"1I","box":1,"bay":1,"blocks":1000000},{"port":"1I","box":1,"bay":2,"blocks":250000,"blockSize":4096}],
        "logicalDrives":[{"number":1,"dataDrives":[0]}]}]})");
    const Report data = dataOf(sample());

    EXPECT_THAT(data.each(ATTR_NAME_TYPE), ElementsAre("TYPE_LOGICAL_DRIVE", "TYPE_PHYSICAL_DRIVE"));
    EXPECT_THAT(data.each(ATTR_NAME_ASSOCIATION)[1], testing::HasSubstr("DEVICE_NUMBER=0"));
}

TEST_F(PerformanceMonitorData, EachVersionShowsTheCountersThatItHas)
{
    const struct {
        unsigned version;
        const char* lastLogical;
        const char* firstMissingLogical;
        const char* lastPhysical;
        const char* firstMissingPhysical;
    } kVersions[] = {
        {100, ATTR_NAME_SECTORS_WRITTEN, ATTR_NAME_UNALIGNED_READS, nullptr, nullptr},
        {101, ATTR_NAME_AVG_WRITE_LATENCY, ATTR_NAME_MAX_REQUEST_LATENCY, ATTR_NAME_MAX_QUEUE_DEPTH,
         ATTR_NAME_AVG_REQUEST_LATENCY},
        {104, ATTR_NAME_AVG_WRITE_LATENCY, ATTR_NAME_MAX_REQUEST_LATENCY, ATTR_NAME_MAX_REQUEST_LATENCY,
         ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS},
        {108, ATTR_NAME_FLUSH_READ_REQUESTS, ATTR_NAME_COALESCED_REQUESTS, ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS,
         ATTR_NAME_PHYSICAL_FLAGS},
        {109, ATTR_NAME_FLUSH_READ_REQUESTS, ATTR_NAME_COALESCED_REQUESTS, ATTR_NAME_PHYSICAL_FLAGS, nullptr},
    };
    for (const auto& each : kVersions) {
        startWithVersion(each.version);
        const Report data = dataOf(sample());
        const unsigned activity = each.version >= 103 ? kActivity + 1 : kActivity;
        const std::string version = std::to_string(each.version);

        EXPECT_EQ(data(ATTR_NAME_STRUCTURE_VERSION), version);
        EXPECT_EQ(data(ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE), "<none>") << version;
        EXPECT_EQ(data(ATTR_NAME_AVG_DIRTY_CACHE_LINES), "<none>") << version;
        EXPECT_EQ(data.childCount(), 2U + (each.lastPhysical ? 8U : 0U)) << version;
        const Report third = data.child(1);
        const unsigned lastWord = each.version >= 108 ? 20 : each.version >= 101 ? 13 : 7;
        EXPECT_EQ(third(each.lastLogical), counter(kLogicalDrives, 3, lastWord, activity)) << version;
        EXPECT_EQ(third(each.firstMissingLogical), "<none>") << version;
        EXPECT_EQ(third(ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_1_2), "<none>") << version;
        if (!each.lastPhysical)
            continue;
        const Report drive = data.child(2 + 5);
        EXPECT_EQ(drive(ATTR_NAME_READ_REQUESTS), counter(kPhysicalDrives, 5, 0, activity)) << version;
        EXPECT_NE(drive(each.lastPhysical), "<none>") << version;
        if (each.firstMissingPhysical) {
            EXPECT_EQ(drive(each.firstMissingPhysical), "<none>") << version;
        }
    }
}

TEST_F(PerformanceMonitorData, OffersBothChoicesOfEachArgumentWithoutReadingTheController)
{
    startWithVersion(110);
    clearCommands();
    const struct {
        const char* operation;
        const char* argument;
        std::vector<std::string> values;
        const char* byDefault;
    } kArguments[] = {
        {OPERATION_READ_PMS_DATA,
         ATTR_NAME_RESET_PMS_COUNTERS,
         {ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, ATTR_VALUE_RESET_PMS_COUNTERS_FALSE},
         ATTR_VALUE_RESET_PMS_COUNTERS_FALSE},
        {OPERATION_READ_PMS_DATA,
         ATTR_NAME_PMS_DATA_TYPE,
         {ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, ATTR_VALUE_PMS_DATA_TYPE_RAW},
         ATTR_VALUE_PMS_DATA_TYPE_AVERAGES},
        {OPERATION_WRITE_SET_PMS_STATE,
         ATTR_NAME_PMS_STATE,
         {ATTR_VALUE_PMS_STATE_ENABLED, ATTR_VALUE_PMS_STATE_DISABLED},
         nullptr},
    };
    for (const auto& each : kArguments) {
        const Core::CapabilityPtr tree = capability(controller(), each.operation);
        EXPECT_EQ(tree->Children().size(), std::string_view(each.operation) == OPERATION_READ_PMS_DATA ? 2U : 1U)
            << each.argument;
        const Core::CapabilityPtr offered = tree->findClass(each.argument);
        ASSERT_TRUE(offered) << each.argument;
        EXPECT_EQ(offered->instanceValues(), each.values) << each.argument;
        const Core::CapabilityPtr byDefault = offered->defaultInstance();
        EXPECT_EQ(byDefault ? byDefault->value() : "", each.byDefault ? each.byDefault : "") << each.argument;
        EXPECT_FALSE(offered->currentInstance()) << each.argument;
    }
    EXPECT_THAT(commands(), testing::IsEmpty());
}

TEST_F(PerformanceMonitorData, BadArgumentsAndAFailedSampleGiveNoData)
{
    startWithVersion(110);
    EXPECT_THAT(perform(controller(), OPERATION_READ_PMS_DATA),
                AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING),
                      Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_RESET_PMS_COUNTERS)));
    EXPECT_THAT(sample("TRUE", "RAW"), AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID),
                                             Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_RESET_PMS_COUNTERS)));
    EXPECT_THAT(
        sample(ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, "RAW"),
        AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, ATTR_NAME_PMS_DATA_TYPE)));
    EXPECT_THAT(commands(bmic(kSample)), testing::IsEmpty());

    fail(bmic(kSample));
    const auto result = sample();
    EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(dataOf(result).exists());

    startWith("");
    EXPECT_THAT(availability(controller(), OPERATION_READ_PMS_DATA),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED));
}

} // namespace
