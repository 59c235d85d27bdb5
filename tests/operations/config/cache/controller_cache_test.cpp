#include "commands/payloads/cache.h"
#include "operations/config/cache/cache_ratio.h"
#include "schema/capability_mask.h"
#include "sim/bmic/controller/cache.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;
using Action = Core::DeviceOperation;

namespace {

constexpr std::uint8_t kSetCache = 0xC0;
constexpr std::uint8_t kSenseCache = 0xC1;

struct ControllerCache : VolumesTest {
    Sim::Cache& simCache() { return simController().state<Sim::Cache>(); }
    CACHE_CONFIG_STATUS sentCache() { return commands(bmic(kSetCache)).at(0).payload<CACHE_CONFIG_STATUS>(); }

    Core::OperationReturn manage(const Arguments& arguments)
    {
        clearCommands();
        return perform(controller(), OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, arguments);
    }

    std::string idOf(unsigned number) { return logicalDrive(number).GetValueFor(ATTR_NAME_UNIQUE_ID); }

    std::vector<unsigned> accelerated()
    {
        reenumerate();
        std::vector<unsigned> numbers = volumeNumbers();
        std::erase_if(numbers, [&](unsigned number) {
            return !logicalDrive(number).HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR,
                                                           ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
        });
        return numbers;
    }
};

TEST_F(ControllerCache, SharesItsMemoryByEitherFormOfTheRatio)
{
    const struct {
        Action::Argument ratio;
        unsigned read, write;
    } kCases[] = {
        {{ATTR_NAME_CACHE_RATIO_READ_PERCENT, "25"}, 100, 300},
        {{ATTR_NAME_CACHE_RATIO_READ_PERCENT, "100"}, 400, 0},
        {{ATTR_NAME_CACHE_RATIO_READ_PERCENT, "0"}, 0, 400},
        {{ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_50_50"}, 200, 200},
        {{ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_0_75"}, 0, 300},
    };
    start(raid5With({0}));
    simCache().size = 400;
    for (const auto& [ratio, read, write] : kCases) {
        SCOPED_TRACE(ratio.value.toString());
        ASSERT_THAT(manage({ratio}), Succeeds());
        EXPECT_EQ(simCache().readSize, read);
        EXPECT_EQ(simCache().writeSize, write);
    }
    EXPECT_THAT(accelerated(), ElementsAre(0));
}

TEST_F(ControllerCache, RefusesABadRatioUnsent)
{
    const Action::Argument kBad[] = {
        {ATTR_NAME_CACHE_RATIO_READ_PERCENT, "101"},          {ATTR_NAME_CACHE_RATIO_READ_PERCENT, "-5"},
        {ATTR_NAME_CACHE_RATIO_READ_PERCENT, "nan"},          {ATTR_NAME_CACHE_RATIO, "50_50"},
        {ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_50"},
    };
    start(raid5With({0}));
    for (const auto& ratio : kBad) {
        EXPECT_THAT(manage({ratio}),
                    AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, ratio.name)));
        EXPECT_THAT(commands(), IsEmpty());
    }

    controller().SetFlag(ATTR_NAME_HAS_SPLITCACHE, true);
    EXPECT_THAT(manage({{ATTR_NAME_CACHE_RATIO_READ_PERCENT, "50"}}),
                AllOf(HasStatus(ATTR_VALUE_STATUS_FAILED),
                      Has(ATTR_NAME_OPERATION_FAILURE_REASON, ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE)));
}

TEST_F(ControllerCache, SelectsDrivesByTheActionOfTheArgument)
{
    const struct {
        Action::EnAction action;
        unsigned drive;
        std::vector<unsigned> expected;
    } kCases[] = {
        {Action::ABSOLUTE, 2, {2}}, {Action::RELATIVE_ADD, 2, {0, 1, 2}},          {Action::RELATIVE_REMOVE, 1, {0}},
        {Action::REMOVE, 1, {}},    {static_cast<Action::EnAction>(3), 1, {0, 1}}, // No action of the map: the map
                                                                                   // stays as it was.
    };
    for (const auto& [action, drive, expected] : kCases) {
        Sim::Machine server = raid5With({0, 1, 2});
        server.controllers[0].state<Sim::Cache>().disabledFor = {2};
        start(server);
        ASSERT_THAT(manage({{ATTR_NAME_UNIQUE_ID, idOf(drive), action}}), Succeeds());
        EXPECT_EQ(accelerated(), expected) << action;
    }
}

TEST_F(ControllerCache, LeavesOutOfTheMapADriveWithoutANumber)
{
    Sim::Machine server = raid5With({0, 1, 2});
    server.controllers[0].state<Sim::Cache>().disabledFor = {0};
    start(server);
    const std::string added = idOf(2);
    logicalDrive(1).RemoveAttribute(ATTR_NAME_DRIVE_NUMBER);

    // Read as 0, the number of the accelerated drive 1 would give the accelerator to logical drive 0.
    ASSERT_THAT(manage({{ATTR_NAME_UNIQUE_ID, added, Action::RELATIVE_ADD}}), Succeeds());
    EXPECT_THAT(accelerated(), ElementsAre(2));
}

TEST_F(ControllerCache, StoresTheShortMapAsDisabledBits)
{
    Sim::Machine server = raid5With({0, 1});
    server.controllers[0].maxLogicalDrives = 32;
    start(server);

    ASSERT_THAT(manage({{ATTR_NAME_UNIQUE_ID, idOf(1), Action::RELATIVE_REMOVE}}), Succeeds());
    EXPECT_EQ(sentCache().dwCacheDisabledMap, 0xFFFFFFFE);
    EXPECT_EQ(sentCache().bDisableFlag, 0);

    reenumerate();
    ASSERT_THAT(manage({{ATTR_NAME_UNIQUE_ID, idOf(0), Action::RELATIVE_REMOVE}}), Succeeds());
    EXPECT_EQ(sentCache().dwCacheDisabledMap, 0xFFFFFFFF);
    EXPECT_EQ(sentCache().bDisableFlag, 1);
}

TEST_F(ControllerCache, SendsNoMapThatHasNoPlace)
{
    start(raid5With({0}));
    for (const Sim::Bytes& offset : {Sim::Bytes{0, 0}, Sim::Bytes{0xF0, 0xFF}}) {
        clearFaults();
        patch(bmic(kSenseCache), offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap), offset);
        EXPECT_THAT(manage({{ATTR_NAME_UNIQUE_ID, idOf(0)}}), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());
    }
}

TEST_F(ControllerCache, HoldsWritesWithoutABatteryOnlyOnRequest)
{
    Sim::Machine server = raid5With({0});
    server.controllers[0].state<Sim::Cache>().batteries = 0;
    start(server);

    ASSERT_THAT(manage({{ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED},
                        {ATTR_NAME_WAIT_FOR_CACHE_ROOM, ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE}}),
                Succeeds());
    EXPECT_EQ(simCache().configurationFlags, 0x06);
    EXPECT_EQ(simCache().writeSize, 921);

    ASSERT_THAT(manage({{ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED}}), Succeeds());
    EXPECT_EQ(simCache().configurationFlags, 0x04);
    EXPECT_EQ(simCache().writeSize, 0);
    EXPECT_EQ(simCache().readSize, 1024);
}

TEST_F(ControllerCache, OffersItsDefaultsAndItsPresentState)
{
    Sim::Machine server = raid5With({0, 1});
    auto& cache = server.controllers[0].state<Sim::Cache>();
    cache.readSize = cache.writeSize = 512;
    cache.disabledFor = {1};
    start(server);

    const auto root = capability(controller(), OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR);
    const auto percent = root->findClass(ATTR_NAME_CACHE_RATIO_READ_PERCENT);
    ASSERT_TRUE(percent);
    EXPECT_THAT(*percent, AllOf(Has(ATTR_NAME_MAXIMUM_VALUE, "100"), Has(ATTR_NAME_CACHE_RATIO_INCREMENT, "5")));
    EXPECT_EQ(percent->currentInstance()->value(), "50");
    EXPECT_EQ(percent->defaultInstance()->value(), "10");

    // What a creation or a deletion does: the ratio goes back, and each drive stays as it is.
    const auto operation = controller().GetOperation(OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR);
    ASSERT_EQ(operation->completeArguments(controller()), Action::Completion::Complete);
    ASSERT_THAT(controller().PerformOperation(operation), Succeeds());
    EXPECT_EQ(simCache().writeSize, 921);
    EXPECT_THAT(accelerated(), ElementsAre(0));

    controller().SetAttribute(ATTR_NAME_CACHE_SIZE_TOTAL, "0");
    EXPECT_EQ(Operations::maximumReadCachePercent(controller()), 0);
}

TEST_F(ControllerCache, CannotBeManagedOnceItIsDisabled)
{
    const auto offered = [&] { return availability(controller(), OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR); };
    const auto flush = [&](const Arguments& arguments) {
        return perform(controller(), OPERATION_WRITE_FLUSH_DISABLE_CACHE, arguments);
    };
    start(raid5With({0}));

    EXPECT_THAT(flush({}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    ASSERT_THAT(flush({{ATTR_NAME_CACHE_FLAG, "anything"}}), Succeeds());
    ASSERT_THAT(flush({{ATTR_NAME_CACHE_FLAG, ATTR_VALUE_CACHE_FLAG_DISABLE}}), Succeeds());
    EXPECT_EQ(commands(bmic(0xC2)).at(0).payload<FLUSH_DISABLE_CACHE>().wDisableFlag, 0);
    EXPECT_EQ(commands(bmic(0xC2)).at(1).payload<FLUSH_DISABLE_CACHE>().wDisableFlag, 1);

    reenumerate();
    EXPECT_THAT(offered(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED));
    simCache().disableCode = 26; // Only its capacitor is missing.
    reenumerate();
    EXPECT_THAT(offered(), IsAvailable());

    simCache().present = false;
    reenumerate();
    EXPECT_THAT(offered(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT));
    EXPECT_THAT(flush({}), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT));
}

TEST_F(ControllerCache, KeepsTheSplitReadSizeInARomVariable)
{
    const auto offered = [&] { return availability(controller(), OPERATION_WRITE_SET_SPLIT_READCACHE); };
    const auto set = [&](const char* size) {
        return perform(controller(), OPERATION_WRITE_SET_SPLIT_READCACHE, {{ATTR_NAME_ZLHRAC, size}});
    };
    start(R"({"host": {"uefi": true}, "controllers": [{"slot": 1, "features": {"splitCache": true}}]})");
    EXPECT_THAT(offered(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE));
    Schema::capabilityMask().m_EnableOfflineSupport = true;
    EXPECT_THAT(offered(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND));

    host().uefiVariables["RaidConfig"] = Sim::Bytes(40);
    reenumerate();
    EXPECT_THAT(set(ATTR_VALUE_ZLHRAC_128MB), Succeeds());
    EXPECT_THAT(set(ATTR_VALUE_ZLHRAC_256MB), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_EQ(host().uefiVariables["RaidConfig"].at(0), 2);
    const auto sizes = capability(controller(), OPERATION_WRITE_SET_SPLIT_READCACHE)->findClass(ATTR_NAME_ZLHRAC);
    EXPECT_EQ(sizes->currentInstance()->value(), ATTR_VALUE_ZLHRAC_128MB);

    host().uefiVariables.clear();
    EXPECT_THAT(set(ATTR_VALUE_ZLHRAC_64MB), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

// The bypass path

struct BypassPath : ControllerCache {
    static Sim::Machine onSsds()
    {
        Sim::Machine server = raid5With({0, 1});
        for (Sim::Device& drive : server.controllers[0].devices)
            drive.interface = Sim::DriveInterface::SasSsd;
        return server;
    }

    Core::OperationReturn accelerate(const Arguments& arguments = {})
    {
        clearCommands();
        return perform(array(), OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, arguments);
    }

    const Action::Argument kBypass{ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH};
};

TEST_F(BypassPath, NeverOverlapsWithTheCache)
{
    start(onSsds());
    ASSERT_THAT(accelerate({kBypass}), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetCache, kSetConfiguration, kSetConfiguration));
    EXPECT_EQ(sentConfiguration(1).bMoreUnitFlags, 0x08);
    EXPECT_THAT(accelerated(), IsEmpty());
    EXPECT_THAT(logicalDrive(1),
                Has(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS));

    ASSERT_THAT(accelerate({kBypass}), Succeeds());
    EXPECT_THAT(commands(), IsEmpty());

    ASSERT_THAT(accelerate({{ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED}}), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetConfiguration, kSetConfiguration, kSetCache));
    EXPECT_THAT(accelerated(), ElementsAre(0, 1));

    ASSERT_THAT(accelerate({{ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT}}), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetCache));
    EXPECT_THAT(accelerated(), IsEmpty());
}

TEST_F(BypassPath, ReportsEveryFailureAndStopsThere)
{
    for (const std::uint8_t opcode : {kSenseCache, kSetCache, std::uint8_t{0x50}}) {
        start(onSsds());
        fail(bmic(opcode));
        EXPECT_FALSE(accelerate({kBypass})) << +opcode;
        EXPECT_THAT(commands(bmic(kSetConfiguration)), IsEmpty());
        EXPECT_FALSE(array().IsAcceleratedIOPath());
    }
    EXPECT_THAT(accelerate({{ATTR_NAME_ACCELERATION_MODE, "fast"}}), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
}

TEST_F(BypassPath, NeedsSsdsButNoCache)
{
    start(raid5With({0}));
    EXPECT_THAT(accelerate(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS));

    Sim::Machine server = onSsds();
    server.controllers[0].state<Sim::Cache>().present = false;
    start(server);
    fail(bmic(kSetCache));
    EXPECT_THAT(accelerate({kBypass}), Succeeds());
    EXPECT_EQ(commands(bmic(kSetConfiguration)).size(), 2U);
}

TEST_F(BypassPath, TouchesNoDriveOfAnotherArray)
{
    Sim::Machine server = raid5With({1, 2});
    for (const unsigned ssd : {0, 1, 2})
        server.controllers[0].devices.at(ssd).interface = Sim::DriveInterface::SasSsd;
    Sim::LogicalDrive other;
    other.number = 0;
    other.dataDrives = {3};
    other.blocks = kBlocks;
    server.controllers[0].addLogicalDrive(other);
    start(server);
    Schema::Array& ssds = *Core::ancestor<Schema::Array>(logicalDrive(1));
    logicalDrive(2).RemoveAttribute(ATTR_NAME_DRIVE_NUMBER);

    // Read as 0, the number of logical drive 2 would name the drive of the other array.
    clearCommands();
    ASSERT_THAT(perform(ssds, OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, {kBypass}), Succeeds());
    EXPECT_THAT(accelerated(), ElementsAre(0));
    EXPECT_FALSE(logicalDrive(0).HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                                   ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS));
}

} // namespace
