// What follows a change and may fail without failing it: the change stands, the rest of the run's work is done, on
// every controller, and the run ends with error 3002, which names what was not done and what the run made. A failed
// read that the change judges from fails it instead.
#include "tests/cli/apply_fixture.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Json = nlohmann::json;

constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kSenseConfiguration = 0x50;
constexpr unsigned kIdentifyLogicalDrive = 0x10;
constexpr unsigned kIdentifyPhysicalDrive = 0x15;
constexpr unsigned kReadBlock = 0x20;
constexpr unsigned kWriteBlock = 0x30;
constexpr unsigned kSenseParameters = 0x64;
constexpr unsigned kSetParameters = 0x63;
constexpr unsigned kSetCacheConfiguration = 0xC0;
constexpr unsigned kReadHostBlock = 0x88;
constexpr unsigned kWriteHostBlock = 0x8A;

/// A command of a run, by its direction and opcode: a BMIC one, or one of the protocol named.
struct Command {
    bool isWrite;
    unsigned opcode;
    std::string_view protocol = "bmic";

    bool operator()(const LoggedCommand& command) const
    {
        return command.protocol == protocol && command.isWrite == isWrite && command.opcode == opcode;
    }
};

constexpr Command kWritesConfiguration = {true, kSetConfiguration};
/// What a deletion sends to hide the old partitions: a block that the host reads, and writes back marked.
constexpr Command kReadsHostBlock = {false, kReadHostBlock, "scsi"};
constexpr Command kMarksHostBlock = {true, kWriteHostBlock, "scsi"};

/// Which command of the run without a fault fails: its number, or 0 without one.
using Pick = std::function<int(const Outcome&)>;

/// The first command that `failed` picks after the first one that `after` picks, or from the start.
Pick firstAfter(std::optional<Command> after, Command failed)
{
    return [=](const Outcome& outcome) {
        bool isPast = !after;
        for (const LoggedCommand& command : outcome.commands) {
            if (isPast && failed(command))
                return command.number;
            isPast = isPast || (*after)(command);
        }
        return 0;
    };
}

/// The first command that `failed` picks after the first one that `after` picks, where `next` picks the command that
/// comes after it.
Pick firstFollowedBy(Command after, Command failed, Command next)
{
    return [=](const Outcome& outcome) {
        const std::vector<LoggedCommand>& commands = outcome.commands;
        const auto start = std::ranges::find_if(commands, after);
        for (auto command = start; command != commands.end() && command + 1 != commands.end(); ++command) {
            if (command != start && failed(*command) && next(*(command + 1)))
                return command->number;
        }
        return 0;
    };
}

/// The last command that `failed` picks between the first ones that `after` and then `before` pick.
Pick lastBetween(Command after, Command before, Command failed)
{
    return [=](const Outcome& outcome) {
        int number = 0;
        bool isPast = false;
        for (const LoggedCommand& command : outcome.commands) {
            if (isPast && before(command))
                break;
            if (isPast && failed(command))
                number = command.number;
            isPast = isPast || after(command);
        }
        return number;
    };
}

/// An array of a drive that is the controller's primary boot volume, beside the one that the controller has.
std::string bootDriveServer()
{
    Json controller = controllerWith(R"({"mixedMode": true, "logicalDrives": [{"number": 1, "dataDrives": [0]}]})");
    controller["drives"][1]["sasAddress"] = "5001020304050607";
    controller["parameters"]["primaryBootVolume"] = "50010203040506070000000000000000";
    return serverOf({controller});
}

/// examples/configured.json, its logical drive 2 the controller's primary boot volume.
std::string bootVolumeServer()
{
    Json machine = Json::parse(example("configured.json"));
    Json& controller = machine["controllers"][0];
    controller["logicalDrives"][1]["identifier"] = "60076580000000030000000100000002";
    controller["parameters"]["primaryBootVolume"] = "60076580000000030000000100000002";
    return machine.dump();
}

const std::string kDeleteBootVolume =
    "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= B / LogicalDrive= 2 / Size= 0";

/// examples/configured.json, its logical drive 2 partitioned: a boot record, and partition headers at blocks 1 and 3.
std::string partitionedServer()
{
    Json machine = Json::parse(example("configured.json"));
    machine["controllers"][0]["logicalDrives"][1]["contents"] = {
        {"0", std::string(1020, '0') + "55AA"}, {"1", gptHeader(3)}, {"3", gptHeader(1)}};
    return machine.dump();
}

/// Logical drive 1, and logical drive 2 on an SSD, its cache.
std::string cachedServer()
{
    Json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 10240},
        {"number": 2, "dataDrives": [6], "sizeMiB": 20400, "ssdCache": {"primary": 1}}]})");
    controller["drives"][6]["interface"] = "SASSSD";
    return serverOf({controller});
}

bool isDeleted(const Json& controller)
{
    return controller["logicalDrives"].size() == 2;
}

bool isClear(const Json& controller)
{
    return controller.value("logicalDrives", Json::array()).empty();
}

bool keepsOnlyTheCache(const Json& controller)
{
    return controller["logicalDrives"].size() == 1 && controller["logicalDrives"][0]["number"] == 2;
}

/// Whether the cache of the controller's first logical drive is on.
bool cachesTheFirstLogicalDrive(const Json& controller)
{
    const Json cache = controller.value("cache", Json::object());
    const Json disabled = cache.value("disabledFor", Json::array());
    return !cache.value("disabledForAll", false) && std::find(disabled.begin(), disabled.end(), 1) == disabled.end();
}

struct Case {
    const char* name;
    std::string server;
    std::string script;
    Pick failed;
    /// What the warning says was not done.
    const char* undone;
    /// What the run did all the same; null where that is all.
    bool (*keeps)(const Json& controller) = nullptr;
};

const Case kCases[] = {
    {"a new logical drive's first block could not be read", example("configured.json"),
     kConfigure + "Array= A / LogicalDrive= 4 / RAID= 1 / Size= 10000",
     firstAfter(kWritesConfiguration, {false, kReadBlock}), "Logical Drive = 4: its disk signature was not written."},
    {"a new logical drive's first block could not be written", example("configured.json"),
     kConfigure + "Array= A / LogicalDrive= 4 / RAID= 1 / Size= 10000",
     firstAfter(kWritesConfiguration, {true, kWriteBlock}), "Logical Drive = 4: its disk signature was not written."},
    {"a controller's first logical drive, its settings not written", serverOf({controllerWith()}), kConfigure + kArrayA,
     firstAfter(kWritesConfiguration, {true, kSetParameters}),
     "the controller settings were not applied again after its first logical drive was created."},
    {"a controller's first logical drive, the controller not read again", serverOf({controllerWith()}),
     kConfigure + kArrayA,
     // The new logical drive's configuration, as the reading before the settings finds it.
     lastBetween(kWritesConfiguration, {true, kSetParameters}, {false, kSenseConfiguration}),
     "the configuration of the controller could not be read after its first logical drive was created, so the "
     "controller settings were not applied again."},
    // Completed from what that reading missed, the defaults took the new logical drive's cache away.
    {"a controller's first logical drive, the controller not read again before its cache settings",
     serverOf({controllerWith()}), kConfigure + kArrayA,
     firstFollowedBy(kWritesConfiguration, {false, kSenseConfiguration}, {false, kIdentifyLogicalDrive}),
     "the configuration of the controller could not be read after its first logical drive was created, so the "
     "controller settings were not applied again.",
     cachesTheFirstLogicalDrive},
    {"a new array's drive still a boot volume", bootDriveServer(),
     kConfigure + "Array= B / Drive= 1I:1:2 / LogicalDrive= 2 / RAID= 0",
     firstAfter(kWritesConfiguration, {true, kSetParameters}),
     "a data drive of the new array is still set as a boot volume."},
    {"a deleted boot volume, the boot settings not read", bootVolumeServer(), kDeleteBootVolume,
     lastBetween({false, kSenseConfiguration}, kWritesConfiguration, {false, kSenseParameters}),
     "Logical Drive = 2: it was deleted, and the boot volume settings may still name it.", isDeleted},
    {"a deleted boot volume, the boot settings not written", bootVolumeServer(), kDeleteBootVolume,
     firstAfter(std::nullopt, {true, kSetParameters}),
     "Logical Drive = 2: it was deleted, and the boot volume settings may still name it.", isDeleted},
    // The run reads block 0 for its undo record first, and then to mark it.
    {"a deleted logical drive's boot record not read", partitionedServer(), kDeleteBootVolume,
     firstFollowedBy(kReadsHostBlock, kReadsHostBlock, kMarksHostBlock),
     "Logical Drive = 2: it was deleted, and its partitions were not hidden, so a logical drive made in its place may "
     "show them.",
     isDeleted},
    {"a deleted logical drive's boot record not marked", partitionedServer(), kDeleteBootVolume,
     firstAfter(std::nullopt, kMarksHostBlock),
     "Logical Drive = 2: it was deleted, and its partitions were not hidden, so a logical drive made in its place may "
     "show them.",
     isDeleted},
    {"a deleted logical drive's other partition header not marked", partitionedServer(), kDeleteBootVolume,
     lastBetween(kMarksHostBlock, kWritesConfiguration, kMarksHostBlock),
     "Logical Drive = 2: it was deleted, and its partitions were not hidden, so a logical drive made in its place may "
     "show them.",
     isDeleted},
    {"a clear, a logical drive's partition header not marked", partitionedServer(),
     kConfigure + "ClearConfigurationWithDataLoss= Yes", firstAfter(kMarksHostBlock, kMarksHostBlock),
     "Logical Drive = 2: it was deleted, and its partitions were not hidden, so a logical drive made in its place may "
     "show them.",
     isClear},
    {"a deleted logical drive's cache not deleted", cachedServer(),
     "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / LogicalDrive= 1 / Size= 0",
     firstAfter(Command{true, kSetCacheConfiguration}, kWritesConfiguration),
     "Logical Drive = 2: this caching logical drive was not deleted with the logical drive that it cached; it caches "
     "nothing, and Size= 0 deletes it.",
     keepsOnlyTheCache},
    {"a clear, the cache defaults not written", example("configured.json"),
     kConfigure + "ClearConfigurationWithDataLoss= Yes", firstAfter(std::nullopt, {true, kSetCacheConfiguration}),
     "the array accelerator settings were not set back to their defaults."},
};

void PrintTo(const Case& row, std::ostream* stream)
{
    *stream << row.name;
}

class WorkLeftUndone : public testing::TestWithParam<Case> {};

TEST_P(WorkLeftUndone, IsNamed)
{
    const Case& row = GetParam();
    CommandRunner tool(row.server);
    const Outcome whole = tool.apply(script(row.script));
    ASSERT_TRUE(whole.isClean()) << whole;
    const int number = row.failed(whole);
    ASSERT_NE(number, 0) << whole;

    tool.setMachine(row.server);
    const Outcome outcome = tool.failingCommand(number).apply(script(row.script));
    EXPECT_EQ(outcome.status, 3002 % 256) << outcome;
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
    EXPECT_THAT(outcome.warningCodes(), testing::IsEmpty()) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("ERROR: (3002) Command Failed, " + std::string(row.undone))) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Changes made by this run: ")) << outcome;
    if (row.keeps) {
        const Json machine = tool.machine();
        EXPECT_TRUE(row.keeps(machine["controllers"][0])) << machine["controllers"][0].dump(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, WorkLeftUndone, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) {
                             std::string name = test.param.name;
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// Work left undone on one controller does not keep the run from the others: each is configured as the script asks,
// and the error that ends the run names what was left undone and all that was made.
TEST(WorkLeftUndone, DoesNotHoldUpTheControllersAfterIt)
{
    const std::string twoControllers = serverOf({controllerWith(), controllerWith(R"({"slot": 2})")});
    CommandRunner tool(twoControllers);
    const Outcome whole = tool.apply(script(kAutomatic));
    ASSERT_TRUE(whole.isClean()) << whole;
    const int number = firstAfter(kWritesConfiguration, {true, kWriteBlock})(whole);
    ASSERT_NE(number, 0) << whole;

    tool.setMachine(twoControllers);
    const Outcome outcome = tool.failingCommand(number).apply(script(kAutomatic));
    EXPECT_EQ(outcome.status, 3002 % 256) << outcome;
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
    // Each controller has a logical drive 1; the one of the first is named.
    EXPECT_THAT(outcome.errors, HasSubstr("ERROR: (3002) Command Failed, Logical Drive = 1: its disk signature was not "
                                          "written. Changes made by this run: SLOT 1: the free drives and space of the "
                                          "controller were made into logical drives; SLOT 2: "))
        << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("\tController: Korvane Q603, SLOT 1")) << outcome;
    const Json machine = tool.machine();
    for (const Json& controller : machine["controllers"])
        EXPECT_FALSE(isClear(controller)) << controller.dump(1);
}

// Where the deletion of the cached logical drive fails as well as that of its cache, both stay, and the warning says
// that the cache was not deleted without saying that the logical drive it cached was.
TEST(WorkLeftUndone, ACacheWhoseCachedLogicalDriveStaysIsNotSaidToBeLeftByItsDeletion)
{
    const std::string deletion =
        "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / LogicalDrive= 1 / Size= 0";
    CommandRunner tool(cachedServer());
    const Outcome whole = tool.apply(script(deletion));
    ASSERT_TRUE(whole.isClean()) << whole;
    // After the pairing is undone, the cache's configuration is written, then that of the logical drive it cached.
    std::vector<int> writes;
    for (const LoggedCommand& command : whole.commands) {
        if (kWritesConfiguration(command))
            writes.push_back(command.number);
    }
    ASSERT_EQ(writes.size(), 2U) << whole;
    const int cache = writes[0];
    const int cached = writes[1];

    tool.setMachine(cachedServer());
    const Outcome outcome = tool.failingCommands({cache, cached}).apply(script(deletion));
    EXPECT_NE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Warning: (3002) Command Failed, Logical Drive = 2: this caching logical "
                                          "drive was not deleted, and no longer caches the logical drive that it "
                                          "cached, which stays; it caches nothing, and Size= 0 deletes it."))
        << outcome;
    EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), 2U);
}

// The controller's settings go back to their defaults after a clear and again after the first new logical drive. Where
// the cache defaults fail both times, the run says once that they were not set back.
TEST(WorkLeftUndone, IsNamedOnceWhereTwoStepsLeaveIt)
{
    constexpr unsigned kSetCacheDefaultsBefore = 0x62; ///< The command that comes just before the cache defaults.
    const std::string configure = script(kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2 / LogicalDrive= 1 / RAID= 1");
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(configure, {"-reset"});
    ASSERT_TRUE(whole.isClean()) << whole;
    std::vector<int> cacheDefaults;
    const std::vector<LoggedCommand> writes = whole.writes();
    for (std::size_t index = 1; index < writes.size(); ++index) {
        if (writes[index].opcode == kSetCacheConfiguration && writes[index - 1].opcode == kSetCacheDefaultsBefore)
            cacheDefaults.push_back(writes[index].number);
    }
    ASSERT_EQ(cacheDefaults.size(), 2U) << whole;

    tool.setMachine(example("configured.json"));
    const Outcome outcome = tool.failingCommands({cacheDefaults[0], cacheDefaults[1]}).apply(configure, {"-reset"});
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
    EXPECT_THAT(outcome.warningCodes(), testing::IsEmpty()) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("ERROR: (3002) Command Failed, the array accelerator settings were not set "
                                          "back to their defaults. Changes made by this run: "))
        << outcome;
}

/// The physical drive that a BMIC command addresses: the third byte of its command block.
int physicalDriveOf(const LoggedCommand& command)
{
    const std::size_t block = command.line.find("cdb=");
    return block == std::string::npos ? -1 : std::stoi(command.line.substr(block + 8, 2), nullptr, 16);
}

// Drive 2I:1:3 becomes the spare of the first array that the automatic configuration builds. Where a reading between
// its steps could not identify it, it looked failed, and the array was left without a spare. The run says that the
// reading failed.
TEST(AutomaticConfiguration, PassesOverNoDriveThatCouldNotBeIdentified)
{
    const std::string server = example("configured.json");
    const auto spareOfTheFirstArray = [](const Json& machine) {
        return machine["controllers"][0]["logicalDrives"][0].value("spareDrives", Json::array());
    };
    CommandRunner tool(server);
    const Outcome whole = tool.apply(script(kAutomatic), {"-reset"});
    ASSERT_TRUE(whole.isClean()) << whole;
    ASSERT_EQ(spareOfTheFirstArray(tool.machine()), Json::array({2}));

    std::vector<int> identifies;
    int creations = 0;
    for (const LoggedCommand& command : whole.commands) {
        creations += kWritesConfiguration(command) ? 1 : 0;
        if (creations == 1 && Command{false, kIdentifyPhysicalDrive}(command) && physicalDriveOf(command) == 2)
            identifies.push_back(command.number);
    }
    ASSERT_FALSE(identifies.empty());
    for (const int number : identifies) {
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(number).apply(script(kAutomatic), {"-reset"});
        if (outcome.status == 0)
            EXPECT_EQ(spareOfTheFirstArray(tool.machine()), Json::array({2}))
                << "command " << number << ": " << outcome;
        else
            EXPECT_THAT(outcome.errors, HasSubstr("(3002) Command Failed, the configuration of the controller could "
                                                  "not be read."))
                << "command " << number << " failed";
    }
}

} // namespace
