// The counters of SSD caching and of the performance monitor.
#include "commands/payloads/cache.h"
#include "common/hex.h"
#include "tests/operations/info/volume_fixture.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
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
