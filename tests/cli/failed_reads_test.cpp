// A guard that a failed read kept from its source refuses, and judges only from a read that succeeded: newer
// software's configuration is never cleared, and an array that may be transforming is never transformed further.
// Each read that such a guard needs is failed in turn.
#include "tests/cli/apply_fixture.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace Testing;
using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr unsigned kSenseStatus = 0x12;
constexpr unsigned kSenseConfiguration = 0x50;
constexpr unsigned kSenseMirrorPair = 0x5D;
constexpr unsigned kEndless = 100000;

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

/// The logical drive that a BMIC command addresses: the second byte of its command block.
int logicalDriveOf(const LoggedCommand& command)
{
    const std::size_t block = command.line.find("cdb=");
    return block == std::string::npos ? -1 : std::stoi(command.line.substr(block + 6, 2), nullptr, 16);
}

bool sensesLogicalDrive(const LoggedCommand& command, std::set<unsigned> opcodes, std::set<int> drives)
{
    return command.protocol == "bmic" && !command.isWrite && opcodes.contains(command.opcode) &&
           drives.contains(logicalDriveOf(command));
}

/// examples/configured.json, its logical drives changed: 0, 1 and 2 are logical drives 1, 2 and 3 of the scripts.
std::string configuredWith(const std::function<void(nlohmann::json& logicalDrives)>& change)
{
    nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
    change(machine["controllers"][0]["logicalDrives"]);
    return machine.dump();
}

/// Logical drive 3 was configured by newer software, and logical drive 1 holds the mounted root.
const std::string kNewerSoftware = configuredWith([](nlohmann::json& drives) {
    drives[2]["config"] = {{"version", 17}};
    drives[0]["partitions"] =
        nlohmann::json::parse(R"([{"number": 1, "start": 2048, "sectors": 1000000, "mountPoint": "/"}])");
});

/// Logical drive 2, in array B with logical drive 3, is transforming.
const std::string kTransforming = configuredWith([](nlohmann::json& drives) {
    drives[1]["status"] = 10;
    drives[1]["progress"] = {{"blocksLeft", 100000}};
});

struct Statement {
    const char* name;
    std::string script;
    Arguments options;
};

/// The numbers of the commands of a run that `isNeeded` picks.
std::vector<int> picked(const Outcome& outcome, const std::function<bool(const LoggedCommand&)>& isNeeded)
{
    std::vector<int> numbers;
    for (const LoggedCommand& command : outcome.commands) {
        if (isNeeded(command))
            numbers.push_back(command.number);
    }
    return numbers;
}

TEST(FailedReads, NewerSoftwaresConfigurationIsJudgedFromAReadThatSucceeded)
{
    const Statement statements[] = {
        {"a forced clear", kConfigure + "ClearConfigurationWithDataLoss= Force", {}},
        {"a clear of a mounted root", kConfigure + "ClearConfigurationWithDataLoss= Yes", {}},
        {"a rebuild after -reset",
         kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1",
         {"-reset"}},
        {"a deletion", kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0", {}},
    };
    const auto sensesItsConfiguration = [](const LoggedCommand& command) {
        return sensesLogicalDrive(command, {kSenseConfiguration}, {2});
    };

    for (const Statement& statement : statements) {
        CommandRunner tool(kNewerSoftware);
        const Outcome refused = tool.apply(script(statement.script), statement.options);
        ASSERT_THAT(refused.errorCodes(), Contains(3033)) << statement.name;
        ASSERT_THAT(refused.writes(), IsEmpty()) << statement.name;

        for (const int number : picked(refused, sensesItsConfiguration)) {
            const Outcome outcome = tool.failingCommand(number).apply(script(statement.script), statement.options);
            EXPECT_THAT(outcome.writes(), IsEmpty()) << statement.name << ", command " << number << " failed";
            EXPECT_THAT(outcome.errorCodes(), Contains(3033)) << statement.name << ", command " << number << " failed";
        }
    }
}

TEST(FailedReads, ACaptureOfNewerSoftwaresConfigurationSaysSoWhicheverReadOfItFails)
{
    CommandRunner tool(kNewerSoftware);
    const Outcome whole = tool.run({"-c", "a.ini"});
    ASSERT_EQ(whole.status, 0);
    ASSERT_THAT(whole.warningCodes(), Contains(3033));

    const auto sensesItsConfiguration = [](const LoggedCommand& command) {
        return sensesLogicalDrive(command, {kSenseConfiguration}, {2});
    };
    for (const int number : picked(whole, sensesItsConfiguration)) {
        const Outcome outcome = tool.failingCommand(number).run({"-c", "a.ini"});
        if (outcome.status == 0) {
            EXPECT_THAT(outcome.warningCodes(), Contains(3033)) << "command " << number << " failed";
            EXPECT_THAT(tool.read("a.ini"), Not(HasSubstr("LogicalDrive="))) << "command " << number << " failed";
        } else {
            EXPECT_EQ(outcome.status, statusOf(3002)) << "command " << number << " failed";
        }
    }
}

/// Array B's drives are SSDs, which may take the bypass path.
const std::string kTransformingOnSsds = [] {
    nlohmann::json machine = nlohmann::json::parse(kTransforming);
    for (const int drive : {2, 3, 4, 5, 6})
        machine["controllers"][0]["drives"][drive]["interface"] = "SASSSD";
    return machine.dump();
}();

/// A key manager keeps the master key, and logical drive 3 is encrypted with volatile keys.
std::string withVolatileKeys(const std::string& server)
{
    nlohmann::json machine = nlohmann::json::parse(server);
    nlohmann::json& controller = machine["controllers"][0];
    controller["encryption"] = {{"enabled", true},
                                {"standalone", false},
                                {"mixedVolumes", true},
                                {"officerPassword", "Off1cer!pw"},
                                {"remoteKey", "MasterKey-01"}};
    controller["logicalDrives"][2]["encryption"] = {{"encrypted", true}, {"volatileKeys", true}};
    return machine.dump();
}

const std::string kTransformingWithVolatileKeys = withVolatileKeys(kTransforming);
const std::string kEncryptionLogin = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

/// A change that array B refuses while its logical drive 2 is transforming.
struct Refusal {
    const char* name;
    std::string script;
    std::string server = kTransforming;
    /// The step is worth a warning only, and the run goes on without it.
    bool warns = false;
};

const Refusal kTransformations[] = {
    {"Migration", kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0"},
    {"StripSizeChange", kReconfigure + "Array= B / LogicalDrive= 3 / StripSize= 64"},
    {"Extension", kReconfigure + "Array= B / LogicalDrive= 3 / Size= 1100000"},
    {"Expansion", kReconfigure + "Array= B / Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:6"},
    // Array A comes first, so array B is read again after its migration.
    {"MigrationAfterAnother",
     kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0 / Array= A / LogicalDrive= 1 / RAID= 0"},
    // Neither the spare mode, nor the bypass path, nor a volume's volatile keys change beside a transformation.
    {"SpareModeChange", kReconfigure + "PredictiveSpareActivation= Enable"},
    {"BypassPath", kReconfigure + "Array= B / SSDFendrel= Enable", kTransformingOnSsds, true},
    {"VolatileKeyBackup",
     kReconfigure + kEncryptionLogin + "Array= B / LogicalDrive= 3 / EncryptionVolatileKeyAction= Backup",
     kTransformingWithVolatileKeys},
};

class ATransformingArray : public testing::TestWithParam<Refusal> {};

TEST_P(ATransformingArray, TakesNoChangeWhicheverReadOfItFails)
{
    const Refusal& row = GetParam();
    const auto sensesArrayB = [](const LoggedCommand& command) {
        return sensesLogicalDrive(command, {kSenseStatus, kSenseConfiguration}, {1, 2});
    };
    const auto writesToArrayB = [](const Outcome& outcome) {
        std::vector<LoggedCommand> writes = outcome.writes();
        std::erase_if(writes, [](const LoggedCommand& write) { return logicalDriveOf(write) == 0; });
        return writes;
    };
    const auto isRefused = [&row](const Outcome& outcome) {
        return row.warns ? !outcome.isClean() : outcome.status != 0;
    };
    // All but array A's logical drive, which a statement may change beside array B.
    const auto allButArrayA = [](const CommandRunner& tool) {
        nlohmann::json controller = tool.machine()["controllers"][0];
        controller["logicalDrives"].erase(0);
        return controller;
    };

    CommandRunner tool(row.server);
    const Outcome refused = tool.apply(script(row.script));
    ASSERT_TRUE(isRefused(refused)) << refused;
    ASSERT_THAT(writesToArrayB(refused), IsEmpty());
    const nlohmann::json unchanged = allButArrayA(tool);

    for (const int number : picked(refused, sensesArrayB)) {
        tool.setMachine(row.server);
        const Outcome outcome = tool.failingCommand(number).apply(script(row.script));
        EXPECT_TRUE(isRefused(outcome)) << "command " << number << " failed";
        EXPECT_THAT(writesToArrayB(outcome), IsEmpty()) << "command " << number << " failed";
        EXPECT_EQ(allButArrayA(tool), unchanged) << "command " << number << " failed";
        // The refusal says what it knows: that the array is transforming, or what could not be read to tell.
        EXPECT_THAT(outcome.errors, AnyOf(HasSubstr("could not be read"), HasSubstr("transforming")))
            << "command " << number << " failed";
    }
}

INSTANTIATE_TEST_SUITE_P(FailedReads, ATransformingArray, testing::ValuesIn(kTransformations),
                         [](const testing::TestParamInfo<Refusal>& test) { return test.param.name; });

/// The reads of one array's logical drives that tell whether it transforms: each status sense that the same drive's
/// configuration sense follows.
std::vector<int> transformationReads(const Outcome& outcome, std::set<int> drives)
{
    std::vector<int> numbers;
    const std::vector<LoggedCommand>& commands = outcome.commands;
    for (std::size_t index = 0; index + 1 < commands.size(); ++index) {
        const LoggedCommand& status = commands[index];
        const LoggedCommand& configuration = commands[index + 1];
        if (sensesLogicalDrive(status, {kSenseStatus}, drives) &&
            sensesLogicalDrive(configuration, {kSenseConfiguration}, {logicalDriveOf(status)}))
            numbers.insert(numbers.end(), {status.number, configuration.number});
    }
    return numbers;
}

/// The identify reads with which a reading of an array walks its data drives, one after another: runs of identify
/// reads that address exactly these device numbers, in the third byte of the command block.
std::vector<int> arrayIdentifyReads(const Outcome& outcome, const std::set<int>& dataDrives)
{
    constexpr unsigned kIdentifyDrive = 0x15;
    const auto deviceOf = [](const LoggedCommand& command) {
        const std::size_t block = command.line.find("cdb=");
        return block == std::string::npos ? -1 : std::stoi(command.line.substr(block + 8, 2), nullptr, 16);
    };
    std::vector<int> numbers;
    const std::vector<LoggedCommand>& commands = outcome.commands;
    for (std::size_t first = 0; first < commands.size();) {
        std::size_t end = first;
        std::set<int> addressed;
        while (end < commands.size() && commands[end].protocol == "bmic" && !commands[end].isWrite &&
               commands[end].opcode == kIdentifyDrive)
            addressed.insert(deviceOf(commands[end++]));
        if (end > first && addressed == dataDrives) {
            for (std::size_t index = first; index < end; ++index)
                numbers.push_back(commands[index].number);
        }
        first = std::max(end, first + 1);
    }
    return numbers;
}

// Whether array B transforms, and the drives that hold it, whose answers tell its status and size.
TEST(FailedReads, AnArrayThatCouldNotBeReadLeavesTheOthersChangeable)
{
    const std::string migrateA = script(kReconfigure + "Array= A / LogicalDrive= 1 / RAID= 0");
    CommandRunner tool(kTransforming);
    const Outcome whole = tool.apply(migrateA);
    ASSERT_TRUE(whole.isClean()) << whole;

    std::vector<int> readsOfB = transformationReads(whole, {1, 2});
    ASSERT_FALSE(readsOfB.empty());
    const std::vector<int> drivesOfB = arrayIdentifyReads(whole, {2, 3, 4, 5});
    ASSERT_FALSE(drivesOfB.empty());
    readsOfB.insert(readsOfB.end(), drivesOfB.begin(), drivesOfB.end());
    for (const int number : readsOfB) {
        tool.setMachine(kTransforming);
        const Outcome outcome = tool.failingCommand(number).apply(migrateA);
        EXPECT_TRUE(outcome.isClean()) << "command " << number << " failed: " << outcome;
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"][0]["raid"], "0") << "command " << number;
    }
}

// A data drive that did not answer leaves its array's status untold: a change of that array that its status would
// forbid is refused as a failed read, never as an array whose status is not OK.
TEST(FailedReads, AChangeOfAnArrayWhoseDriveDidNotAnswerIsRefusedAsAFailedRead)
{
    // Logical drive 3 moves up in its place.
    const std::string deleteFromB = script(kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0");
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(deleteFromB);
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = tool.machine();

    int refused = 0;
    for (const int number : arrayIdentifyReads(whole, {2, 3, 4, 5})) {
        tool.setMachine(example("configured.json"));
        const Outcome outcome = tool.failingCommand(number).apply(deleteFromB);
        if (outcome.isClean()) {
            EXPECT_EQ(tool.machine(), done) << "command " << number;
            continue;
        }
        if (!outcome.writes().empty()) {
            // A read after the deletion that missed the array is said, and the deletion stands.
            EXPECT_EQ(outcome.status, 0) << "command " << number << ": " << outcome;
            EXPECT_THAT(outcome.errors, HasSubstr("Warning: (3002) Command Failed, the configuration of the controller "
                                                  "could not be read. Array: B"))
                << "command " << number << ": " << outcome;
            EXPECT_EQ(tool.machine(), done) << "command " << number;
            continue;
        }
        ++refused;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read. Array: B"))
            << "command " << number << ": " << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number;
    }
    EXPECT_GT(refused, 0);
}

// The bypass path is worth a warning only, also where the array could not be read to tell whether it may take it.
TEST(FailedReads, AnAccelerationOfAnArrayThatCouldNotBeReadWarnsAndTheRunGoesOn)
{
    const std::string statements =
        script(kReconfigure + "Array= A / LogicalDrive= 1 / Caching= Disabled / Array= B / SSDFendrel= Enable");
    CommandRunner tool(kTransformingOnSsds);
    const Outcome whole = tool.apply(statements);
    ASSERT_EQ(whole.status, 0) << whole;
    ASSERT_THAT(whole.warningCodes(), ElementsAre(4014)) << whole;
    ASSERT_THAT(whole.writes(), Not(IsEmpty()));
    const nlohmann::json done = tool.machine();

    int unread = 0;
    for (const int number : transformationReads(whole, {1, 2})) {
        tool.setMachine(kTransformingOnSsds);
        const Outcome outcome = tool.failingCommand(number).apply(statements);
        EXPECT_EQ(outcome.status, 0) << "command " << number << " failed: " << outcome;
        EXPECT_EQ(tool.machine(), done) << "command " << number << " failed";
        if (outcome.errors.find("could not be read. Array: B") != std::string::npos)
            ++unread;
    }
    EXPECT_GT(unread, 0);
}

TEST(FailedReads, ASpareChangeOnAnArrayThatCouldNotBeReadSaysSoAndNotThatItTransforms)
{
    const std::string addSpare = script(kReconfigure + "Array= B / OnlineSpare= 2I:1:5, 2I:1:6");
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(addSpare);
    ASSERT_TRUE(whole.isClean()) << whole;

    // A read of the first reading is made again before the change, and one after the change comes too late to stop it.
    int refusals = 0;
    for (const int number : transformationReads(whole, {1, 2})) {
        tool.setMachine(example("configured.json"));
        const Outcome outcome = tool.failingCommand(number).apply(addSpare);
        EXPECT_THAT(outcome.errors, Not(HasSubstr("transforming"))) << "command " << number << " failed";
        if (outcome.status == 0)
            continue;
        ++refusals;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed";
        EXPECT_THAT(outcome.errorCodes(), Contains(3002)) << "command " << number << " failed: " << outcome;
    }
    EXPECT_GT(refusals, 0);
}

/// The configuration senses of logical drives `drives` in the reading just before the first write whose failure leaves
/// the logical drive without what the reading needs of it: that of the scan that discovers the arrays (configuration
/// and status senses by turns, after which the logical devices are listed), and the last one, which reads its type.
std::vector<int> lostReadsBeforeTheChange(const Outcome& outcome, const std::set<int>& drives)
{
    constexpr unsigned kReportLogicalDevices = 0xC2;
    const std::vector<LoggedCommand>& commands = outcome.commands;
    const auto listsLogicalDevicesAfterScan = [&](std::size_t index) {
        while (index < commands.size() &&
               sensesLogicalDrive(commands[index], {kSenseConfiguration, kSenseStatus}, {0, 1, 2, 3, 4, 5, 6, 7}))
            ++index;
        return index < commands.size() && commands[index].protocol == "scsi" &&
               commands[index].opcode == kReportLogicalDevices;
    };

    std::map<int, int> scan;
    std::map<int, int> type;
    for (std::size_t index = 0; index < commands.size() && !commands[index].isWrite; ++index) {
        const LoggedCommand& command = commands[index];
        if (!sensesLogicalDrive(command, {kSenseConfiguration}, drives))
            continue;
        const int drive = logicalDriveOf(command);
        type[drive] = command.number;
        if (index + 1 < commands.size() && sensesLogicalDrive(commands[index + 1], {kSenseStatus}, {drive}) &&
            listsLogicalDevicesAfterScan(index))
            scan[drive] = command.number;
    }
    std::vector<int> numbers;
    for (const auto& reads : {scan, type}) {
        for (const auto& [drive, number] : reads)
            numbers.push_back(number);
    }
    return numbers;
}

/// The machine without the disk signatures, which the clock makes, and the first blocks that hold them.
nlohmann::json withoutSignatures(nlohmann::json machine)
{
    for (nlohmann::json& drive : machine["controllers"][0]["logicalDrives"]) {
        drive.erase("contents");
        if (drive.contains("config")) {
            drive["config"].erase("signature");
            drive["config"].erase("otherSignature");
        }
    }
    return machine;
}

struct LostLogicalDrive {
    const char* name;
    std::string script;
    std::set<int> lost; ///< 0 is logical drive 1 of examples/configured.json, alone in array A; 1 and 2 are array B.
    bool goesOn;        ///< Else it is refused as a failed read of array B.
};

const LostLogicalDrive kLostLogicalDrives[] = {
    {"AChangeOfArrayAWhereArrayBLostOne", kReconfigure + "Array= A / LogicalDrive= 1 / StripSize= 64", {1, 2}, true},
    {"AChangeOfArrayBWhereArrayALostItsOnlyOne",
     kReconfigure + "Array= B / LogicalDrive= 2 / StripSize= 64",
     {0},
     true},
    {"AChangeOfTheArrayThatLostOne", kReconfigure + "Array= B / LogicalDrive= 2 / StripSize= 64", {2}, false},
    // The lost one's number is not free, nor are its drives.
    {"ACreationOfTheNextNumbers",
     "Action= Configure / Method= Custom / Controller= Slot 1 / Array= Next / Drive= 1 / LogicalDrive= Next / RAID= 0 "
     "/ Size= 1000",
     {0, 1, 2},
     true},
    {"AClearWhichJudgesEveryLogicalDrive",
     "Action= Configure / Method= Custom / Controller= Slot 1 / ClearConfigurationWithDataLoss= Yes",
     {0, 2},
     true},
};

class ALostLogicalDrive : public testing::TestWithParam<LostLogicalDrive> {};

// A reading that could not sense a logical drive's configuration, or its type, keeps it as the reading before showed
// it: its number and drives stay taken, its array's state goes untold, and the other arrays stay changeable.
TEST_P(ALostLogicalDrive, KeepsItsNumberAndDrivesAndRefusesOnlyItsArray)
{
    const LostLogicalDrive& row = GetParam();
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(script(row.script));
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());

    const std::vector<int> reads = lostReadsBeforeTheChange(whole, row.lost);
    ASSERT_EQ(reads.size(), 2 * row.lost.size());
    for (const int number : reads) {
        tool.setMachine(example("configured.json"));
        const Outcome outcome = tool.failingCommand(number).apply(script(row.script));
        if (row.goesOn) {
            EXPECT_TRUE(outcome.isClean()) << "command " << number << " failed: " << outcome;
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed";
        } else {
            EXPECT_THAT(outcome.errors, HasSubstr("could not be read. Array: B"))
                << "command " << number << " failed: " << outcome;
            EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FailedReads, ALostLogicalDrive, testing::ValuesIn(kLostLogicalDrives),
                         [](const testing::TestParamInfo<LostLogicalDrive>& test) { return test.param.name; });

/// As transformationReads, up to the first write.
std::vector<int> transformationReadsBeforeTheChange(const Outcome& outcome, std::set<int> drives)
{
    std::vector<int> reads = transformationReads(outcome, std::move(drives));
    std::erase_if(reads, [&](int number) { return number > outcome.writes().at(0).number; });
    return reads;
}

/// The commands of a run from the one after `first` up to the one before `last`.
std::vector<LoggedCommand> between(const Outcome& outcome, int first, int last)
{
    std::vector<LoggedCommand> commands;
    for (const LoggedCommand& command : outcome.commands) {
        if (command.number > first && command.number < last)
            commands.push_back(command);
    }
    return commands;
}

/// The first reading after the first write, up to the identify read with which the next step begins: the rediscovery
/// that the statement makes after its change.
std::vector<LoggedCommand> rediscoveryAfterFirstWrite(const Outcome& outcome)
{
    constexpr unsigned kIdentifyController = 0x11;
    const std::vector<LoggedCommand> writes = outcome.writes();
    const int next = writes.size() > 1 ? writes[1].number : static_cast<int>(outcome.commands.size()) + 1;
    std::vector<LoggedCommand> reads = between(outcome, writes.at(0).number, next);
    const auto stepBegins = std::find_if(reads.rbegin(), reads.rend(), [](const LoggedCommand& command) {
        return command.protocol == "bmic" && command.opcode == kIdentifyController;
    });
    if (writes.size() > 1 && stepBegins != reads.rend())
        reads.erase(std::prev(stepBegins.base()), reads.end());
    return reads;
}

/// The numbers of the rediscovery after the first write.
std::vector<int> readsAfterFirstWrite(const Outcome& outcome)
{
    std::vector<int> numbers;
    for (const LoggedCommand& command : rediscoveryAfterFirstWrite(outcome))
        numbers.push_back(command.number);
    return numbers;
}

/// The server with its clock set, so that what a run stamps with the time (the time of a split's backup) is the same
/// in the faultless run and in each run with a failed read, however long the wall clock takes between them.
std::string withClockSet(const std::string& server)
{
    nlohmann::json machine = nlohmann::json::parse(server);
    machine["host"]["time"] = 1767607200;
    return machine.dump();
}

struct FailedRead {
    const char* name;
    std::string script;
    /// The commands of the faultless run to fail, one run each.
    std::function<std::vector<int>(const Outcome&)> reads;
    /// What a refusal names as not read, where every one names it.
    std::string named = {};
    std::string server = example("configured.json");
};

/// What a failed command is never taken for: a state that the server is not in, or a fault of the script.
const char* const kFalseReasons[] = {
    "transforming",
    "HBA mode",
    "not configured",
    "Invalid or missing Array",
    "Invalid Logical Drive",
    "Invalid spare activation",
    "STATUS NOT OK",
    "NEEDS FAULT TOLERANT",
    "MIRROR DRIVE PAIRS",
    "is invalid",
    "not valid",
    "does not match",
    "SIZE TOO BIG",
    "not supported",
    "CONTROLLER STATUS NOT OK",
    "NOT VALID",
    "NOT SUPPORTED",
    "NOT APPLICABLE",
    "NOT LOCKED",
    "RETRIES",
};

/// The reads of the controller's parameters and of its subsystem between the first write that `after` picks and the
/// next write.
std::vector<int> controllerReadsAfter(const Outcome& outcome, const std::function<bool(const LoggedCommand&)>& after)
{
    constexpr unsigned kSenseParameters = 0x64;
    constexpr unsigned kSenseSubsystem = 0x66;
    const std::vector<LoggedCommand> writes = outcome.writes();
    const auto first = std::ranges::find_if(writes, after);
    if (first == writes.end() || first + 1 == writes.end())
        return {};
    std::vector<int> numbers;
    for (const LoggedCommand& command : between(outcome, first->number, (first + 1)->number)) {
        if (command.opcode == kSenseParameters || command.opcode == kSenseSubsystem)
            numbers.push_back(command.number);
    }
    return numbers;
}

/// A write of a logical drive's configuration after the one that made it: that of its spares.
bool writesSpares(const Outcome& outcome, const LoggedCommand& write)
{
    constexpr unsigned kSetConfiguration = 0x51;
    return write.opcode == kSetConfiguration && std::ranges::any_of(outcome.writes(), [&](const LoggedCommand& made) {
               return made.opcode == kSetConfiguration && made.number < write.number &&
                      logicalDriveOf(made) == logicalDriveOf(write);
           });
}

/// The reads of the controller's encryption pages, in whichever reading of the run: those of its local key cache and
/// of its boot password, the first two, after either of which a reading asks for no other page, and those of the
/// state of a key on its way from the key manager.
std::vector<int> encryptionStateReads(const Outcome& outcome)
{
    constexpr unsigned kEncryption = 0x1E;
    return picked(outcome, [](const LoggedCommand& command) {
        const std::size_t block = command.line.find("cdb=");
        const std::string page = block == std::string::npos ? "" : command.line.substr(block + 14, 2);
        return command.protocol == "bmic" && !command.isWrite && command.opcode == kEncryption &&
               (page == "01" || page == "06" || page == "07");
    });
}

/// examples/configured.json with encryption set up and a local master key, its volumes plain.
std::string locallyEncrypted(const nlohmann::json& more = nlohmann::json::object())
{
    nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
    machine["controllers"][0]["encryption"] = {{"enabled", true},
                                               {"standalone", true},
                                               {"mixedVolumes", true},
                                               {"officerPassword", "Off1cer!pw"},
                                               {"localKey", "MasterKey-01"}};
    machine["controllers"][0]["encryption"].update(more);
    return machine.dump();
}

const FailedRead kFailedReads[] = {
    // The key manager's state and the key cache are judged from pages that a reading asks for after those two.
    {"ARemoteSetUpWithAKeyCacheAfterTheClearing",
     kConfigure + "EncryptionClearConfig= MasterKey-01 / AcceptEULA= Yes / Encryption= Enable / "
                  "EncryptionCryptoPasswordSet= Off1cer!pw / AllowPlaintext= Yes / EncryptionKeyManager= Remote / "
                  "EncryptionMasterKey= MasterKey-01 / EncryptionLocalKeyCacheEnable= Yes",
     encryptionStateReads, "", locallyEncrypted()},
    {"TheBootPasswordModeAfterTheLogin", kReconfigure + kEncryptionLogin + "ControllerPasswordMode= Suspend",
     encryptionStateReads, "", locallyEncrypted({{"bootPassword", "B00t!pass"}})},
    {"AMasterKeyAfterTheLogin", kReconfigure + kEncryptionLogin + "EncryptionMasterKey= MasterKey-02",
     encryptionStateReads, "", locallyEncrypted()},
    {"TheSpareModeBesideAnArrayThatCouldNotBeRead", kReconfigure + "PredictiveSpareActivation= Enable",
     [](const Outcome& whole) {
         return transformationReadsBeforeTheChange(whole, {0, 1, 2});
     }},
    {"ASettingAfterTheSpareMode", kReconfigure + "PredictiveSpareActivation= Enable / RebuildPriority= Low",
     [](const Outcome& whole) {
         return picked(whole,
                       [&](const LoggedCommand& command) { return command.number == whole.writes().at(0).number + 1; });
     }},
    {"AMigrationAfterTheSpareMode",
     kReconfigure + "PredictiveSpareActivation= Enable / Array= B / LogicalDrive= 3 / RAID= 0",
     [](const Outcome& whole) {
         // The controller's identity, and the reads of the logical drive to migrate.
         const std::vector<LoggedCommand> reads = rediscoveryAfterFirstWrite(whole);
         std::vector<int> numbers = {reads.at(0).number};
         for (const LoggedCommand& command : reads) {
             if (sensesLogicalDrive(command, {kSenseStatus, kSenseConfiguration}, {2}))
                 numbers.push_back(command.number);
         }
         return numbers;
     }},
    // The rediscovery after the spare mode, where the scan of the arrays, which senses each logical drive's
    // configuration and then its status, fails at the configuration of logical drive 2 and leaves it out: its array is
    // named.
    {"ARediscoveryWhoseLogicalDriveCouldNotBeRead",
     kReconfigure + "PredictiveSpareActivation= Enable / Array= B / LogicalDrive= 3 / RAID= 0",
     [](const Outcome& whole) {
         const std::vector<LoggedCommand> reads = rediscoveryAfterFirstWrite(whole);
         for (std::size_t i = 1; i < reads.size(); ++i) {
             if (sensesLogicalDrive(reads[i - 1], {kSenseStatus}, {0}) &&
                 sensesLogicalDrive(reads[i], {kSenseConfiguration}, {1}))
                 return std::vector<int>{reads[i].number};
         }
         return std::vector<int>{};
     },
     " Array: B"},
    // The surface scan mode reads the controller again, as an earlier setting may have changed its scan count.
    {"TheSurfaceScanModeAfterAnotherSetting", kConfigure + "RebuildPriority= Low / SurfaceScanMode= High",
     readsAfterFirstWrite},
    {"ASettingAfterRightPhys", kConfigure + "RightPhys= Enable / RebuildPriority= Low", readsAfterFirstWrite},
    // A blank controller's first logical drive resets its parameters, so RightPhys is set again and read back before
    // the settings that follow.
    {"RightPhysSetAgainAfterTheFirstLogicalDrive",
     kConfigure + "RightPhys= Enable / RebuildPriority= Low / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / "
                  "RAID= 1",
     [](const Outcome& whole) {
         // The reading between the last two writes, up to the identify read with which the settings begin.
         constexpr unsigned kIdentifyController = 0x11;
         const std::vector<LoggedCommand> writes = whole.writes();
         std::vector<int> numbers;
         std::size_t end = 0;
         for (const LoggedCommand& command :
              between(whole, writes.at(writes.size() - 2).number, writes.back().number)) {
             if (!numbers.empty() && command.protocol == "bmic" && command.opcode == kIdentifyController)
                 end = numbers.size();
             numbers.push_back(command.number);
         }
         numbers.resize(end);
         return numbers;
     },
     "", example("blank.json")},
    {"AnExpansionWhoseDriveDidNotAnswer", kReconfigure + "Array= B / Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:6",
     [](const Outcome& whole) {
         constexpr unsigned kIdentifyDrive = 0x15;
         return picked(whole, [&](const LoggedCommand& command) {
             return command.opcode == kIdentifyDrive && command.number < whole.writes().at(0).number;
         });
     }},
    {"ACreationOnAnArrayThatCouldNotBeRead", kConfigure + "Array= A / LogicalDrive= 4 / RAID= 1 / Size= 10000",
     [](const Outcome& whole) { return transformationReadsBeforeTheChange(whole, {0}); }, " Array: A"},
    {"TheRediscoveryAfterTheKeyCache", kReconfigure + kEncryptionLogin + "EncryptionLocalKeyCacheEnable= Yes",
     [](const Outcome& whole) {
         std::vector<int> reads = transformationReads(whole, {0, 1, 2});
         std::erase_if(reads, [&](int number) { return number < whole.writes().back().number; });
         return reads;
     },
     "", withVolatileKeys(example("configured.json"))},
    {"ASplitWhoseMirrorPairsCouldNotBeRead", kReconfigure + "Array= A / SplitMirror= SplitWithBackup",
     [](const Outcome& whole) {
         return picked(whole, [&](const LoggedCommand& command) {
             return command.opcode == kSenseMirrorPair && command.number < whole.writes().at(0).number - 2;
         });
     },
     " Array: A"},
    // A first logical drive sets the controller's settings back to their defaults, the spare mode among them, which
    // the script's then replaces. The reading after the cache defaults, the last of them, fails.
    {"TheSpareModeAfterAFirstLogicalDrive", kConfigure + "PredictiveSpareActivation= Disable / " + kArrayA,
     [](const Outcome& whole) {
         constexpr unsigned kWriteBlock = 0x30;
         constexpr unsigned kSetCacheConfiguration = 0xC0;
         bool isPastSignature = false;
         return controllerReadsAfter(whole, [&](const LoggedCommand& write) {
             isPastSignature = isPastSignature || write.opcode == kWriteBlock;
             return isPastSignature && write.opcode == kSetCacheConfiguration;
         });
     },
     "", serverOf({controllerWith()})},
    // The spare of a RAID 6 array, given once its logical drives are made.
    {"TheSpareOfArrayLogicalDrivesThatCouldNotBeRead", example("system-and-data.ini"),
     [](const Outcome& whole) {
         const std::vector<LoggedCommand> writes = whole.writes();
         const auto spares =
             std::ranges::find_if(writes, [&](const LoggedCommand& write) { return writesSpares(whole, write); });
         std::vector<int> reads;
         if (spares == writes.begin() || spares == writes.end())
             return reads;
         for (const int number : transformationReads(whole, {1, 2})) {
             if (number > std::prev(spares)->number && number < spares->number)
                 reads.push_back(number);
         }
         return reads;
     },
     "", example("blank.json")},
};

class AFailedRead : public testing::TestWithParam<FailedRead> {};

// A run that goes on after such a read does all that the faultless run does; one that stops says that the
// configuration could not be read, and never blames the server's state or the script. A reading after a change reads
// once more the pages that it missed, so where the run went on, the same read is failed in the reading after too.
TEST_P(AFailedRead, IsReportedAsOneAndNeverAsAStateOrAFaultOfTheScript)
{
    const FailedRead& row = GetParam();
    const std::string configured = withClockSet(row.server);
    CommandRunner tool(configured);
    const Outcome whole = tool.apply(script(row.script));
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());

    const std::vector<int> reads = row.reads(whole);
    ASSERT_FALSE(reads.empty());
    int refusals = 0;
    const auto judge = [&](const Outcome& outcome, const std::string& failed) {
        for (const char* reason : kFalseReasons)
            EXPECT_THAT(outcome.errors, Not(HasSubstr(reason))) << failed;
        EXPECT_LE(outcome.errorCodes().size(), 1U) << failed << ": " << outcome;
        if (outcome.status == 0) {
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << failed << ": " << outcome;
            return;
        }
        ++refusals;
        EXPECT_EQ(outcome.status, statusOf(3002)) << failed << ": " << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read." + row.named)) << failed;
    };
    for (const int number : reads) {
        tool.setMachine(configured);
        const Outcome once = tool.failingCommand(number).apply(script(row.script));
        judge(once, "command " + std::to_string(number) + " failed");
        // Only a reading read once more sends more than the faultless run.
        const int again = sameCommandAfter(once, number);
        if (once.status != 0 || again == 0 || once.commands.size() <= whole.commands.size())
            continue;
        tool.setMachine(configured);
        judge(tool.failingCommands({number, again}).apply(script(row.script)),
              "commands " + std::to_string(number) + " and " + std::to_string(again) + " failed");
    }
    EXPECT_GT(refusals, 0);
}

struct FailedCommand {
    const char* name;
    std::string script;
    int code;
    /// The code of the error that ends the run, where the statement's own is that of a warning.
    int endsWith = 0;
};

/// Statements whose codes' own messages would call the statement invalid, and one that ends the run with the failed
/// command of its step.
const FailedCommand kFailedCommands[] = {
    {"TheSpareActivationMode", kReconfigure + "PredictiveSpareActivation= Enable", 3107},
    {"AnArraysSpareMode", kReconfigure + "Array= B / OnlineSpareMode= AutoReplace", 3048},
    {"ASplitMirror", kReconfigure + "Array= A / SplitMirror= SplitWithBackup", 3038},
    {"TheLatency", kReconfigure + "Latency= Disable", 3001, 3002},
    {"TheSurfaceScanDelay", kReconfigure + "SurfaceScanDelay= 3", 3002},
};

class AFailedCommand : public testing::TestWithParam<FailedCommand> {};

// The statement may have been sound: the run keeps its code, and says that the command failed.
TEST_P(AFailedCommand, KeepsTheStatementsCodeButNeverCallsTheStatementInvalid)
{
    const FailedCommand& row = GetParam();
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(script(row.script));
    ASSERT_TRUE(whole.isClean()) << whole;

    tool.setMachine(example("configured.json"));
    const Outcome outcome = tool.failingCommand(whole.writes().at(0).number).apply(script(row.script));
    EXPECT_EQ(outcome.status, statusOf(row.endsWith != 0 ? row.endsWith : row.code)) << outcome;
    EXPECT_EQ(outcome.errorCodes().size(), 1U) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("(" + std::to_string(row.code) + ") Command Failed"));
    EXPECT_THAT(outcome.errors, Not(AnyOf(HasSubstr("nvalid"), HasSubstr("not valid"))));
}

INSTANTIATE_TEST_SUITE_P(FailedReads, AFailedCommand, testing::ValuesIn(kFailedCommands),
                         [](const testing::TestParamInfo<FailedCommand>& test) { return test.param.name; });

bool isEveryVolumeEncrypted(const nlohmann::json& machine)
{
    return std::ranges::all_of(machine["controllers"][0]["logicalDrives"], [](const nlohmann::json& drive) {
        return drive.value("encryption", nlohmann::json::object()).value("encrypted", false);
    });
}

/// The number of commands with which a run discovers the server before it looks at its script's blocks: a run for a
/// controller that the server does not have sends no more.
int discoveryLength(CommandRunner& tool, const std::string& machine)
{
    tool.setMachine(machine);
    const Outcome discovery = tool.apply(script("Action= Reconfigure / Method= Custom / Controller= Slot 9"));
    EXPECT_THAT(discovery.errorCodes(), ElementsAre(2819)) << discovery;
    EXPECT_THAT(discovery.writes(), IsEmpty()) << discovery;
    return discovery.commands.empty() ? 0 : discovery.commands.back().number;
}

// Encoding passes over a logical drive whose array may be transforming. Where that is only because a read failed, the
// set-up is refused before it sends anything, and nobody is left to believe that the volumes are encrypted. It judges
// from the reading that it acts on: a read that failed before it, and that it makes again, refuses nothing, and one
// that failed after the statements before it had the tree read again refuses it.
TEST(FailedReads, ExpressEncryptionEncodesEveryVolumeOrNothingWhicheverReadOfTheirStateFails)
{
    struct SetUp {
        const char* name;
        std::string machine;
        std::string statements;
        std::size_t writesBefore; ///< Of the statements before the set-up, which read the tree again.
        /// Whether every read before the set-up's own reading is one that tells whether an array transforms. Where
        /// encryption is set up, the read of each logical drive's encryption state senses a status and a configuration
        /// too, and its failure leaves the whole controller unread, which refuses every statement before anything is
        /// sent.
        bool readsBeforeAreMadeGood;
    };
    nlohmann::json setUp = nlohmann::json::parse(example("configured.json"));
    setUp["controllers"][0]["encryption"] = nlohmann::json::parse(
        R"({"enabled": true, "standalone": true, "mixedVolumes": true, "localKey": "MasterKey-01",
            "officerPassword": "Off1cer!pw"})");
    const SetUp kSetUps[] = {
        {"on its own", example("configured.json"), "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode", 0,
         true},
        {"after the encryption was cleared", setUp.dump(),
         "EncryptionClearConfig= MasterKey-01 / AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode", 1, false},
    };
    for (const SetUp& row : kSetUps) {
        SCOPED_TRACE(row.name);
        const std::string encode = script(kReconfigure + row.statements);
        CommandRunner tool(row.machine);
        const Outcome whole = tool.apply(encode);
        ASSERT_TRUE(whole.isClean()) << whole;
        ASSERT_TRUE(isEveryVolumeEncrypted(tool.machine()));
        const std::vector<LoggedCommand> writes = whole.writes();
        const int setUpBegins = writes.at(row.writesBefore).number;
        // The reading that the set-up acts on follows the discovery and what the statements before it sent.
        const int readBefore =
            row.writesBefore > 0 ? writes[row.writesBefore - 1].number : discoveryLength(tool, row.machine);

        int refusals = 0;
        for (const int number : transformationReads(whole, {0, 1, 2})) {
            tool.setMachine(row.machine);
            const Outcome outcome = tool.failingCommand(number).apply(encode);
            const nlohmann::json machine = tool.machine();
            if (number <= readBefore && !row.readsBeforeAreMadeGood && outcome.status != 0) {
                EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << "command " << number << " failed: " << outcome;
                EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed";
            } else if (number <= readBefore) {
                EXPECT_TRUE(outcome.isClean()) << "command " << number << " failed: " << outcome;
                EXPECT_TRUE(isEveryVolumeEncrypted(machine)) << "command " << number << " failed";
            } else if (number < setUpBegins) {
                ++refusals;
                EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << "command " << number << " failed: " << outcome;
                EXPECT_FALSE(
                    machine["controllers"][0].value("encryption", nlohmann::json::object()).value("enabled", false))
                    << "command " << number << " failed";
            } else if (outcome.status == 0) {
                EXPECT_TRUE(isEveryVolumeEncrypted(machine)) << "command " << number << " failed: " << outcome;
            }
        }
        EXPECT_GT(refusals, 0);
    }
}

/// The reads of one of the controller's encryption pages, by its number in two hex digits: "03" is the recovery
/// question, which tells whether encryption was set up in express mode, "09" the login attempts left.
std::vector<int> encryptionPageReads(const Outcome& outcome, const std::string& page)
{
    constexpr unsigned kEncryption = 0x1E;
    return picked(outcome, [&page](const LoggedCommand& command) {
        const std::size_t block = command.line.find("cdb=");
        return command.protocol == "bmic" && !command.isWrite && command.opcode == kEncryption &&
               block != std::string::npos && command.line.substr(block + 14, 2) == page;
    });
}

/// `mode` is "Enable", or "EnableAndEncode" to encrypt the logical drives that it holds.
std::string expressServer(const std::string& mode = "Enable")
{
    CommandRunner tool(example("configured.json"));
    EXPECT_TRUE(tool.apply(script(kReconfigure + "AcceptEULA= Yes / ExpressLocalEncryption= " + mode)).isClean());
    return tool.machine().dump();
}

/// Changes of examples/configured.json that the boot password lock guards, with the error that a locked controller
/// gives each.
struct LockedChange {
    const char* name;
    std::string statements;
    int code;
};
const LockedChange kLockedChanges[] = {
    {"a spare", kReconfigure + "Array= B / OnlineSpare= 2I:1:5, 2I:1:6", 2831},
    {"an expansion", kReconfigure + "Array= B / Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:6", 2830},
    {"a split with a backup", kReconfigure + "Array= A / SplitMirror= SplitWithBackup", 3038},
    {"a new array", kConfigure + "Array= C / Drive= 2I:1:6 / LogicalDrive= 4 / RAID= 0", 2829},
    {"the automatic configuration", kAutomatic, 3009},
    {"a controller setting", kReconfigure + "NoBatteryWriteCache= Enabled", 3001},
};

/// examples/configured.json, its encryption not set up, beside a key manager that the controller reaches.
std::string besideAKeyManager()
{
    nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
    machine["controllers"][0]["encryption"] = {{"keyManagerConnection", 1}};
    return machine.dump();
}

const std::string kRemoteSetUp =
    "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
    "AllowPlaintext= Yes / EncryptionKeyManager= Remote / EncryptionMasterKey= RemoteKey-02";

/// Runs in which a reading after a change asks for the controller's encryption pages, which the guards of the steps
/// after it judge from: the lockout of every change by the boot password ("01"), the password attempts ("09"), the
/// express mode ("03"), the key manager ("0A"), or the role table that a guard of a right asks for itself ("02").
struct PagesAfterAChange {
    const char* name;
    std::string server;
    std::string script;
    Arguments options = {};
    std::vector<std::string> pages = {"01", "09", "03"};
    /// The write that makes the first change: a login before it writes too.
    std::size_t firstChange = 0;
};
const PagesAfterAChange kPagesAfterAChange[] = {
    {"AnAutomaticResetAfterTheClear", example("configured.json"), kAutomatic, {"-reset"}},
    {"TheSettingsAfterAFirstLogicalDrive", example("configured.json"),
     kConfigure + "ClearConfigurationWithDataLoss= Yes / RebuildPriority= Low / " +
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 10000"},
    {"ASettingAfterASpare", example("configured.json"),
     kReconfigure + "Array= B / OnlineSpare= 2I:1:6 / RebuildPriority= Low"},
    {"ARightAfterAnEncryptionChange",
     locallyEncrypted(),
     kReconfigure + kEncryptionLogin +
         "EncryptionMasterKey= MasterKey-02 / EncryptionCryptoPasswordSet= N3w!passw0rd / Array= B / "
         "LogicalDrive= 3 / Size= 0",
     {},
     {"02"},
     1},
    {"ARemoteSetUpAfterTheClear", besideAKeyManager(), kConfigure + kRemoteSetUp, {"-reset"}, {"0A"}},
};

class AnEncryptionPageAfterAChange : public testing::TestWithParam<PagesAfterAChange> {};

// One failure costs no rebuild: the reading is made once more, and the run builds what the faultless run does. Failed
// in that reading too, the page refuses what it guards, and the run says what it had made.
TEST_P(AnEncryptionPageAfterAChange, IsReadOnceMoreAndRefusesOnlyWhereThatFailsToo)
{
    const PagesAfterAChange& row = GetParam();
    const std::string server = withClockSet(row.server);
    CommandRunner tool(server);
    const Outcome whole = tool.apply(script(row.script), row.options);
    ASSERT_TRUE(whole.isClean()) << whole;
    ASSERT_THAT(whole.writes(), Not(IsEmpty()));
    const nlohmann::json done = withoutSignatures(tool.machine());

    std::vector<int> reads;
    for (const std::string& page : row.pages) {
        const std::vector<int> ofPage = encryptionPageReads(whole, page);
        reads.insert(reads.end(), ofPage.begin(), ofPage.end());
    }
    ASSERT_GT(whole.writes().size(), row.firstChange);
    std::erase_if(reads, [&](int number) { return number < whole.writes().at(row.firstChange).number; });
    ASSERT_FALSE(reads.empty());
    int refusals = 0;
    for (const int number : reads) {
        tool.setMachine(server);
        const Outcome once = tool.failingCommand(number).apply(script(row.script), row.options);
        EXPECT_TRUE(once.isClean()) << "command " << number << " failed: " << once;
        EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed";

        // Only a reading read once more sends more than the faultless run.
        const int again = sameCommandAfter(once, number);
        if (refusals > 0 || again == 0 || once.commands.size() <= whole.commands.size())
            continue;
        tool.setMachine(server);
        const Outcome twice = tool.failingCommands({number, again}).apply(script(row.script), row.options);
        if (twice.status == 0)
            continue;
        ++refusals;
        EXPECT_EQ(twice.status, statusOf(3002)) << "commands " << number << " and " << again << " failed: " << twice;
        EXPECT_THAT(twice.errors, HasSubstr("could not be read")) << "commands " << number << " and " << again;
        EXPECT_THAT(twice.errors, HasSubstr("Changes made by this run: ")) << "commands " << number << " and " << again;
    }
    EXPECT_GT(refusals, 0);
}

INSTANTIATE_TEST_SUITE_P(FailedReads, AnEncryptionPageAfterAChange, testing::ValuesIn(kPagesAfterAChange),
                         [](const testing::TestParamInfo<PagesAfterAChange>& test) { return test.param.name; });

/// -reset runs, whose trial judges the script on the reading of discovery before anything is sent.
struct PagesAtDiscovery {
    const char* name;
    std::string server;
    std::string script;
    /// Of the four pages after the trial, or its login, and before the clearing: one reading's, and the key cache that
    /// a master key's check asks for.
    std::size_t readsBeforeTheClearing = 4;
};
const PagesAtDiscovery kPagesAtDiscovery[] = {
    {"AnAutomaticReset", locallyEncrypted(), kAutomatic},
    {"ARemoteSetUp", besideAKeyManager(), kConfigure + kRemoteSetUp},
};

/// A login, the only write that a -reset run sends before its clearing.
bool isLogin(const LoggedCommand& command)
{
    constexpr unsigned kEncryption = 0x1E;
    const std::size_t block = command.line.find("cdb=");
    return command.isWrite && command.opcode == kEncryption && block != std::string::npos &&
           command.line.substr(block + 14, 2) == "14";
}

/// Fails, one run each, every read of the key cache, the boot password, the password attempts and the key manager that
/// `picks` picks of the faultless -reset run, which a failed page leaves unread together with those after it. Each
/// costs one reading more, and the run builds what the faultless run does; failed in that reading too, the page refuses
/// what it guards before the run changes anything, and a run that builds builds the same.
void holdsMissedEncryptionPages(const PagesAtDiscovery& row,
                                const std::function<bool(const Outcome& whole, int discovered, int number)>& picks,
                                std::size_t expectedReads)
{
    const std::string server = withClockSet(row.server);
    CommandRunner tool(server);
    const int discovered = discoveryLength(tool, server);
    tool.setMachine(server);
    const Outcome whole = tool.apply(script(row.script), {"-reset"});
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());

    std::vector<int> reads;
    for (const std::string page : {"01", "06", "09", "0A"}) {
        const std::vector<int> ofPage = encryptionPageReads(whole, page);
        std::ranges::copy_if(ofPage, std::back_inserter(reads),
                             [&](int number) { return picks(whole, discovered, number); });
    }
    ASSERT_EQ(reads.size(), expectedReads);
    int refusals = 0;
    for (const int number : reads) {
        tool.setMachine(server);
        const Outcome once = tool.failingCommand(number).apply(script(row.script), {"-reset"});
        EXPECT_TRUE(once.isClean()) << "command " << number << " failed: " << once;
        EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed";

        const int again = sameCommandAfter(once, number);
        tool.setMachine(server);
        const Outcome twice = tool.failingCommands({number, again}).apply(script(row.script), {"-reset"});
        // Where no guard needed the page, the run builds all the same; else it refuses before it changes anything.
        if (twice.status == 0) {
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "commands " << number << " and " << again;
            continue;
        }
        ++refusals;
        EXPECT_EQ(twice.status, statusOf(3002)) << "commands " << number << " and " << again << " failed: " << twice;
        EXPECT_THAT(twice.errors, HasSubstr("could not be read")) << "commands " << number << " and " << again;
        EXPECT_TRUE(std::ranges::all_of(twice.writes(), isLogin)) << "commands " << number << " and " << again;
    }
    EXPECT_GT(refusals, 0);
}

class AnEncryptionPageMissedAtDiscovery : public testing::TestWithParam<PagesAtDiscovery> {};

// A page that a transient failure hid from discovery is read once more before the trial judges.
TEST_P(AnEncryptionPageMissedAtDiscovery, IsReadOnceMoreBeforeResetJudgesTheScript)
{
    holdsMissedEncryptionPages(
        GetParam(), [](const Outcome&, int discovered, int number) { return number <= discovered; }, 4);
}

INSTANTIATE_TEST_SUITE_P(FailedReads, AnEncryptionPageMissedAtDiscovery, testing::ValuesIn(kPagesAtDiscovery),
                         [](const testing::TestParamInfo<PagesAtDiscovery>& test) { return test.param.name; });

/// -reset runs whose readings after the trial, up to the clearing, ask for the encryption pages: the rediscovery before
/// the block, or where the block logs in first, the trial's reading after the login.
const PagesAtDiscovery kPagesBeforeTheClearing[] = {
    kPagesAtDiscovery[0],
    kPagesAtDiscovery[1],
    {"ALoginFirst", locallyEncrypted(),
     kConfigure + kEncryptionLogin +
         "EncryptionMasterKey= MasterKey-02 / Array= A / Drive= 1I:1:1, 1I:1:2 / "
         "LogicalDrive= 1 / RAID= 1",
     5},
};

class AnEncryptionPageMissedBeforeTheClearing : public testing::TestWithParam<PagesAtDiscovery> {};

// The trial has judged the script on what was read; a page that a transient failure hides from a later reading before
// the clearing is read once more, as discovery's is.
TEST_P(AnEncryptionPageMissedBeforeTheClearing, IsReadOnceMore)
{
    // After the login, where the block makes one: those before it are read as the automatic reset's are.
    const auto beforeTheClearing = [](const Outcome& whole, int discovered, int number) {
        const std::vector<LoggedCommand> writes = whole.writes();
        const auto clearing = std::ranges::find_if_not(writes, isLogin);
        const int from = clearing == writes.begin() ? discovered : std::prev(clearing)->number;
        return number > from && clearing != writes.end() && number < clearing->number;
    };
    holdsMissedEncryptionPages(GetParam(), beforeTheClearing, GetParam().readsBeforeTheClearing);
}

INSTANTIATE_TEST_SUITE_P(FailedReads, AnEncryptionPageMissedBeforeTheClearing,
                         testing::ValuesIn(kPagesBeforeTheClearing),
                         [](const testing::TestParamInfo<PagesAtDiscovery>& test) { return test.param.name; });

namespace {

/// The numbers of the reads of the mode that the controller is to have after its next restart, after the command
/// `after`: each reading asks for it right after the controller's expansion ability.
std::vector<int> pendingModeReads(const Outcome& outcome, int after)
{
    constexpr unsigned kExpansionAbility = 0x59;
    constexpr unsigned kParameters = 0x64;
    std::vector<int> numbers;
    for (std::size_t index = 1; index < outcome.commands.size(); ++index) {
        const LoggedCommand& command = outcome.commands[index];
        if (command.opcode == kParameters && outcome.commands[index - 1].opcode == kExpansionAbility &&
            command.number > after)
            numbers.push_back(command.number);
    }
    return numbers;
}

} // namespace

// The mode that a controller is to have after its next restart is read apart from its other parameters, and an array
// that it would take in HBA mode is refused by it. Where a reading after a change misses it, the controller is read
// once more, and the run ends as the faultless run does; missed twice, the creation is refused as a failed read, never
// made on what an earlier reading found.
TEST(FailedReads, APendingModeMissedAfterAChangeIsReadOnceMore)
{
    const std::string server = withClockSet(example("blank.json"));
    const std::string run = script(kConfigure + "HBAMode= Enable / Controller= Slot 1 / " +
                                   "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1");
    CommandRunner tool(server);
    const Outcome whole = tool.apply(run);
    ASSERT_THAT(whole.errorCodes(), ElementsAre(2829)) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());

    const std::vector<int> reads = pendingModeReads(whole, whole.writes().at(0).number);
    ASSERT_FALSE(reads.empty());
    for (const int number : reads) {
        tool.setMachine(server);
        const Outcome once = tool.failingCommand(number).apply(run);
        EXPECT_EQ(once.errors, whole.errors) << "command " << number << " failed: " << once;
        EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed";

        const std::vector<int> later = pendingModeReads(once, number);
        ASSERT_FALSE(later.empty()) << "command " << number << " failed";
        const int again = later.front();
        tool.setMachine(server);
        const Outcome twice = tool.failingCommands({number, again}).apply(run);
        EXPECT_THAT(twice.errorCodes(), ElementsAre(3002))
            << "commands " << number << " and " << again << ": " << twice;
        EXPECT_THAT(twice.errors, HasSubstr("could not be read")) << "commands " << number << " and " << again;
        EXPECT_THAT(twice.errors, HasSubstr("the HBA mode of the controller was changed"))
            << "commands " << number << " and " << again;
        EXPECT_EQ(withoutSignatures(tool.machine()), done) << "commands " << number << " and " << again;
    }
}

// A logical drive added to an array that stands is refused, with nothing made, where discovery missed the mode that
// the controller is to have after its next restart: in HBA mode from then on, it would take no logical drive.
TEST(FailedReads, ALogicalDriveForAStandingArrayIsRefusedWhereThePendingModeWasNotRead)
{
    CommandRunner tool(example("blank.json"));
    ASSERT_TRUE(tool.apply(script(kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                               "Size= 200000"))
                    .isClean());
    const nlohmann::json server = tool.machine();
    const std::string run = script(kConfigure + "Array= A / LogicalDrive= 2 / RAID= 5");

    const Outcome whole = tool.apply(run);
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());
    ASSERT_EQ(done["controllers"][0]["logicalDrives"].size(), 2U);
    const int firstWrite = whole.writes().at(0).number;
    std::vector<int> reads = pendingModeReads(whole, 0);
    std::erase_if(reads, [&](int number) { return number > firstWrite; });

    // A read that the run makes once more ends as the faultless run does.
    int refusals = 0;
    for (const int number : reads) {
        tool.setMachine(server.dump());
        const Outcome outcome = tool.failingCommand(number).apply(run);
        if (outcome.isClean()) {
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number;
            continue;
        }
        ++refusals;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << "command " << number << " failed: " << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << "command " << number;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number;
        EXPECT_EQ(tool.machine(), server) << "command " << number;
    }
    EXPECT_GT(refusals, 0);
}

// A controller in a state that keeps its arrays unread refuses -reset with its own error. Where discovery missed an
// encryption page too, the reading once more that finds it changes nothing of that refusal: it is no failed read.
TEST(FailedReads, AStateThatKeepsTheArraysUnreadRefusesAResetAsItselfWhereDiscoveryMissedAnEncryptionPage)
{
    for (const char* state :
         {R"({"hbaMode": true})", R"({"zeroMemoryRaid": {"running": true, "unsupported": true}})"}) {
        SCOPED_TRACE(state);
        nlohmann::json machine = nlohmann::json::parse(locallyEncrypted());
        machine["controllers"][0].update(nlohmann::json::parse(state));
        const std::string server = withClockSet(machine.dump());
        CommandRunner tool(server);
        const int discovered = discoveryLength(tool, server);
        tool.setMachine(server);
        const Outcome refused = tool.apply(script(kAutomatic), {"-reset"});
        ASSERT_THAT(refused.errorCodes(), ElementsAre(3009)) << refused;

        // The key cache, the first page read, and the key manager, which leaves the pages after it unread.
        std::vector<int> reads;
        for (const std::string page : {"01", "0A"}) {
            const std::vector<int> ofPage = encryptionPageReads(refused, page);
            std::ranges::copy_if(ofPage, std::back_inserter(reads), [&](int number) { return number <= discovered; });
        }
        ASSERT_EQ(reads.size(), 2U);
        for (const int number : reads) {
            tool.setMachine(server);
            const Outcome once = tool.failingCommand(number).apply(script(kAutomatic), {"-reset"});
            EXPECT_EQ(once.status, refused.status) << "command " << number << " failed: " << once;
            EXPECT_EQ(once.errors, refused.errors) << "command " << number << " failed";
            EXPECT_THAT(once.writes(), IsEmpty()) << "command " << number << " failed";
        }
    }
}

// Where the question that tells the express mode could not be read, a capture says so and writes no mode. The
// logical drives, made before the set-up, are plaintext: read whole, a capture says so too.
TEST(FailedReads, ACaptureWritesNoExpressModeThatCouldNotBeRead)
{
    const std::string express = expressServer();
    CommandRunner tool(express);
    const Outcome captured = tool.run({"-c", "a.ini"});
    ASSERT_TRUE(readEverything(captured)) << captured;
    ASSERT_THAT(tool.read("a.ini"), HasSubstr("Encryption= Local Express Setup"));
    int refusals = 0;
    for (const int number : encryptionPageReads(captured, "03")) {
        tool.setMachine(express);
        const Outcome outcome = tool.failingCommand(number).run({"-c", "a.ini"});
        const std::string capture = tool.read("a.ini");
        EXPECT_THAT(capture, Not(HasSubstr("Encryption= Enable"))) << "command " << number << " failed";
        if (readEverything(outcome)) {
            EXPECT_THAT(capture, HasSubstr("Encryption= Local Express Setup")) << "command " << number << " failed";
            continue;
        }
        ++refusals;
        EXPECT_EQ(outcome.status, statusOf(3002)) << "command " << number << " failed: " << outcome;
        EXPECT_THAT(capture, HasSubstr("Encryption could not be read")) << "command " << number << " failed";
    }
    EXPECT_GT(refusals, 0);
}

// A statement that the controller's encryption state refuses is refused as a failed read where the page that tells
// that state could not be read, and nothing is sent for it: a login is never tried on a controller whose attempts
// may be used up, or that was set up in express mode, whose password nobody knows.
TEST(FailedReads, WhatAnUnreadEncryptionStateWouldRefuseIsRefusedAsAFailedRead)
{
    struct Refused {
        const char* name;
        std::string machine;
        std::string statements;
        int code;
        std::string page;
        Arguments options;
    };
    const std::string express = expressServer();
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw";
    std::vector<Refused> kRefused = {
        {"a login in express mode", express, kReconfigure + login, 3050, "03"},
        {"a plain logical drive in express mode", express,
         "Action= Configure / Method= Custom / Controller= Slot 1 / Array= C / Drive= 2I:1:6 / LogicalDrive= 4 / "
         "RAID= 0 / PlainText= Yes",
         3061, "03"},
        {"a login with no attempts left", locallyEncrypted({{"officerAttempts", 0}}), kReconfigure + login, 3049, "09"},
        // -reset judges the later block before it clears the controller.
        {"a later block's login in express mode after -reset",
         express,
         kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Controller= Slot 1 / " + login,
         3050,
         "03",
         {"-reset"}},
        // Which destroys the keys of the encrypted logical drives.
        {"a return to the factory state in express mode",
         expressServer("EnableAndEncode"),
         kReconfigure + "EncryptionClearConfig= Yes",
         3051,
         "03",
         {"-offline"}},
    };
    // The boot password status is asked for after the key cache.
    const std::string locked = locallyEncrypted({{"bootPassword", "B00t!pass1"}, {"locked", true}});
    for (const LockedChange& change : kLockedChanges) {
        for (const char* page : {"01", "06"})
            kRefused.push_back({change.name, locked, change.statements, change.code, page});
    }
    for (const Refused& row : kRefused) {
        SCOPED_TRACE(std::string(row.name) + ", page " + row.page);
        CommandRunner tool(row.machine);
        const Outcome refused = tool.apply(script(row.statements), row.options);
        ASSERT_THAT(refused.errorCodes(), ElementsAre(row.code)) << refused;
        int refusals = 0;
        for (const int number : encryptionPageReads(refused, row.page)) {
            tool.setMachine(row.machine);
            Outcome outcome = tool.failingCommand(number).apply(script(row.statements), row.options);
            // -reset reads once more a page that a reading before its clearing missed: it is failed there too.
            if (row.options == Arguments{"-reset"} && outcome.errorCodes() != std::vector<int>{3002}) {
                const int again = sameCommandAfter(outcome, number);
                tool.setMachine(row.machine);
                outcome = tool.failingCommands({number, again}).apply(script(row.statements), row.options);
            }
            EXPECT_THAT(outcome.errorCodes(), AnyOf(ElementsAre(row.code), ElementsAre(3002)))
                << "command " << number << " failed: " << outcome;
            EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed";
            refusals += outcome.errorCodes() == std::vector<int>{3002} ? 1 : 0;
        }
        EXPECT_GT(refusals, 0);
    }
}

// A page that the reading asks for after the boot password status guards none of these changes: failing its read
// leaves each to be made as without the fault.
TEST(FailedReads, AnUnreadEncryptionPageThatGuardsNoChangeRefusesNone)
{
    // The split stamps its backup with the minute.
    const std::string unlocked = withClockSet(locallyEncrypted());
    for (const LockedChange& change : kLockedChanges) {
        SCOPED_TRACE(change.name);
        CommandRunner tool(unlocked);
        const Outcome whole = tool.apply(script(change.statements));
        ASSERT_TRUE(whole.isClean()) << whole;
        const nlohmann::json done = withoutSignatures(tool.machine());
        const std::vector<int> reads = encryptionPageReads(whole, "09");
        ASSERT_FALSE(reads.empty());
        for (const int number : reads) {
            tool.setMachine(unlocked);
            const Outcome outcome = tool.failingCommand(number).apply(script(change.statements));
            EXPECT_TRUE(outcome.isClean()) << "command " << number << " failed: " << outcome;
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FailedReads, AFailedRead, testing::ValuesIn(kFailedReads),
                         [](const testing::TestParamInfo<FailedRead>& test) { return test.param.name; });

// A reading after a change that misses a guarded page is read once more; not where it left part of the configuration
// unread too, which the next reading makes anew while the step holds the array that it had found. That reading is
// refused as a failed read, never judged on the array that no longer stands in the tree ("Invalid Spare").
TEST(FailedReads, AReadingThatLeftTheConfigurationUnreadIsNotReadOnceMoreForAMissedPage)
{
    const FailedRead& row = *std::ranges::find_if(kFailedReads, [](const FailedRead& read) {
        return std::string_view(read.name) == "TheSpareModeAfterAFirstLogicalDrive";
    });
    const std::string server = withClockSet(row.server);
    CommandRunner tool(server);
    const Outcome whole = tool.apply(script(row.script));
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());

    // Each read of the controller's parameters or subsystem, with the key manager's page that its reading asked for
    // before it, the last guarded page of a reading.
    const std::vector<int> reads = row.reads(whole);
    const std::vector<int> pages = encryptionPageReads(whole, "0A");
    int refusals = 0;
    for (const int number : reads) {
        const auto after = std::ranges::lower_bound(pages, number);
        if (after == pages.begin() || *std::prev(after) < reads.front())
            continue;
        const auto page = std::prev(after);
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommands({*page, number}).apply(script(row.script));
        const std::string failed = "commands " + std::to_string(*page) + " and " + std::to_string(number) + " failed";
        for (const char* reason : kFalseReasons)
            EXPECT_THAT(outcome.errors, Not(HasSubstr(reason))) << failed;
        if (outcome.status == 0) {
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << failed;
            continue;
        }
        ++refusals;
        EXPECT_EQ(outcome.status, statusOf(3002)) << failed << ": " << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read.")) << failed;
    }
    EXPECT_GT(refusals, 0);
}

TEST(FailedReads, AReadThatNoGuardNeedsFailingAlwaysBlocksNoDeletion)
{
    CommandRunner tool(example("configured.json"));
    const Outcome outcome = tool.withUnitAttentions(kSenseMirrorPair, kEndless)
                                .apply(script(kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0"));
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), 2U);
}

/// The automatic configuration chooses its levels and spares by what the controller offers: an encryption page that
/// could not be read must not make a spare or a reshape look unavailable, so that the run builds something else and
/// ends 0 in silence. Every read of the encryption pages in the whole -reset is failed in turn.
TEST(FailedReads, AnUnreadEncryptionPageChangesNothingThatTheAutomaticConfigurationChooses)
{
    const std::string configured = withClockSet(example("configured.json"));
    CommandRunner tool(configured);
    const Outcome whole = tool.apply(example("automatic.ini"), {"-reset"});
    ASSERT_TRUE(whole.isClean()) << whole;
    const nlohmann::json done = withoutSignatures(tool.machine());
    const std::vector<int> reads = picked(whole, [](const LoggedCommand& command) {
        constexpr unsigned kEncryption = 0x1E;
        return command.protocol == "bmic" && !command.isWrite && command.opcode == kEncryption;
    });
    ASSERT_FALSE(reads.empty());
    for (const int number : reads) {
        tool.setMachine(configured);
        const Outcome outcome = tool.failingCommand(number).apply(example("automatic.ini"), {"-reset"});
        if (outcome.status == 0)
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed: " << outcome;
        else
            EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << "command " << number << " failed";
    }
}

/// The drive maps of the boxes, read before anything is written: the drives of a box whose map failed are listed after
/// the others.
std::vector<int> boxMapReadsBeforeTheFirstWrite(const Outcome& outcome)
{
    constexpr unsigned kSenseBoxes = 0x65;
    const std::vector<LoggedCommand> writes = outcome.writes();
    const int firstWrite = writes.empty() ? kEndless : writes.front().number;
    return picked(outcome, [&](const LoggedCommand& command) {
        return command.protocol == "bmic" && !command.isWrite && command.opcode == kSenseBoxes &&
               command.line.find("length=1600") != std::string::npos && command.number < firstWrite;
    });
}

// A choice that takes free drives by their order (a count, "*", one spare, the automatic configuration) would take
// others, or number them otherwise, where a box's drive map could not be read: it refuses before anything is sent.
// Drives named one by one are the same drives whichever map failed, and their script builds as on a whole reading.
// Whichever map failed, a run builds what the whole reading builds or sends nothing.
TEST(FailedReads, AChoiceOfFreeDrivesByTheirOrderRefusesWhereABoxCouldNotBeRead)
{
    struct Choice {
        const char* name;
        std::string script;
        Arguments options = {};
        std::string server = example("blank.json");
        bool byOrder = true;
    };
    const Choice kChoices[] = {
        {"Method= Auto", script("Action= Configure / Method= Auto / Controller= Slot 1")},
        {"ArrayR0= *", script(kConfigure + "ArrayR0= *")},
        {"ArrayR0= 2", script(kConfigure + "ArrayR0= 2")},
        {"ArrayR0= * after -reset", script(kConfigure + "ArrayR0= *"), {"-reset"}, example("configured.json")},
        {"Drive= 3", script(kConfigure + "Array= A / Drive= 3 / LogicalDrive= 1 / RAID= 5")},
        {"OnlineSpare= Yes",
         script(kConfigure +
                "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / OnlineSpare= Yes / LogicalDrive= 1 / RAID= 5")},
        {"drives named one by one",
         script(kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / OnlineSpare= 2I:1:4 / LogicalDrive= 1 / "
                             "RAID= 5 / ArrayR0= 1I:1:2, 1I:1:1"),
         {},
         example("blank.json"),
         false},
    };
    for (const Choice& row : kChoices) {
        SCOPED_TRACE(row.name);
        const std::string server = withClockSet(row.server);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(row.script, row.options);
        ASSERT_TRUE(whole.isClean()) << whole;
        const nlohmann::json done = withoutSignatures(tool.machine());

        const std::vector<int> reads = boxMapReadsBeforeTheFirstWrite(whole);
        ASSERT_FALSE(reads.empty());
        int refusals = 0;
        for (const int number : reads) {
            tool.setMachine(server);
            const Outcome outcome = tool.failingCommand(number).apply(row.script, row.options);
            if (outcome.status == 0) {
                EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed: " << outcome;
                continue;
            }
            EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed: " << outcome;
            if (outcome.errorCodes() == std::vector<int>{3002}) {
                EXPECT_THAT(outcome.errors, HasSubstr("could not be read.")) << "command " << number << " failed";
                ++refusals;
            }
        }
        EXPECT_EQ(refusals > 0, row.byOrder);
    }
}

/// Every drive map of the first port's box that the run reads, before its first write and after it.
std::vector<int> firstBoxMapReads(const Outcome& outcome)
{
    constexpr char kFirstBoxMap[] = "cdb=26000000000065064000";
    return picked(outcome, [&](const LoggedCommand& command) {
        return command.protocol == "bmic" && command.line.find(kFirstBoxMap) != std::string::npos;
    });
}

/// examples/blank.json with its ports in mixed mode, its two SSDs disks like the others, and a RAID 5 array of two
/// logical drives on the first three drives of the second cage: the free drives of both cages are alike.
std::string mixedPortModesWithTwoVolumes()
{
    nlohmann::json blank = nlohmann::json::parse(example("blank.json"));
    nlohmann::json& controller = blank["controllers"][0];
    controller.merge_patch(nlohmann::json::parse(
        R"({"mixedMode": true, "ports": [{"name": "1I", "mode": 2}, {"name": "2I", "mode": 2}]})"));
    const nlohmann::json disk = controller["drives"].back();
    for (int index = 0; index < 2; ++index)
        controller["drives"][index] = {{"port", "1I"}, {"box", 1}, {"bay", index + 1}, {"blocks", disk["blocks"]}};
    CommandRunner tool(blank.dump());
    const Outcome made = tool.apply(script(kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / "
                                                        "RAID= 5 / Size= 200000 / LogicalDrive= 2 / RAID= 5"));
    EXPECT_TRUE(made.isClean()) << made;
    return tool.machineText();
}

// The run reads the controller again after each change, and a choice by the order of the free drives judges from the
// latest reading: where that missed a box's drive map, the choice takes other drives. Nor is a read that fails inside
// a step the step's own refusal. Whichever map fails, before the first write or after it, a run builds what the whole
// reading builds, or says that the controller could not be read and gives no state's error for it. A box that a later
// reading finds again has its drives back in their place: where the map that the reading after the clear missed is
// read again after the encryption step, the automatic configuration builds as on a whole reading.
TEST(FailedReads, AFailedBoxMapReadIsReportedAsAReadWhereverTheRunReadsIt)
{
    struct Run {
        const char* name;
        std::string script;
        std::string server;
        Arguments options = {};
        /// The reading after the first write is followed by another before the choice.
        bool readsAgainBeforeChoosing = false;
    };
    const std::string mixedPorts = mixedPortModesWithTwoVolumes();
    const std::string automatic = script("Action= Configure / Method= Auto / Controller= Slot 1");
    const Run kRuns[] = {
        {"ArrayR0= * after -reset", script(kConfigure + "ArrayR0= *"), example("configured.json"), {"-reset"}},
        {"ArrayR0= * beside arrays", script(kConfigure + "ArrayR0= *"), example("configured.json")},
        {"Method= Auto after the encryption step", automatic, mixedPorts},
        {"Method= Auto after -reset", automatic, mixedPorts, {"-reset"}, true},
        {"Method= Auto beside arrays", automatic, example("configured.json")},
        {"drives named one by one",
         script(kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / OnlineSpare= 2I:1:4 / LogicalDrive= 1 / "
                             "RAID= 5 / ArrayR0= 1I:1:2, 1I:1:1"),
         example("blank.json")},
    };
    const std::vector<int> kStatesErrors = {2829, 2838, 3009, 3105};
    for (const Run& row : kRuns) {
        SCOPED_TRACE(row.name);
        const std::string server = withClockSet(row.server);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(row.script, row.options);
        ASSERT_TRUE(whole.isClean()) << whole;
        const nlohmann::json done = withoutSignatures(tool.machine());
        const int firstWrite = whole.writes().at(0).number;
        const std::vector<int> maps = firstBoxMapReads(whole);
        const auto afterFirstWrite = std::ranges::find_if(maps, [&](int map) { return map > firstWrite; });
        ASSERT_NE(afterFirstWrite, maps.end());

        for (const int number : maps) {
            tool.setMachine(server);
            const Outcome outcome = tool.failingCommand(number).apply(row.script, row.options);
            if (row.readsAgainBeforeChoosing && number == *afterFirstWrite) {
                EXPECT_EQ(outcome.status, 0) << "command " << number << " failed: " << outcome;
            }
            if (outcome.status == 0) {
                EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << number << " failed: " << outcome;
                continue;
            }
            EXPECT_THAT(outcome.errors, HasSubstr("could not be read.")) << "command " << number << " failed";
            for (const int code : kStatesErrors)
                EXPECT_THAT(outcome.errorCodes(), Not(Contains(code))) << "command " << number << " failed";
        }
    }
}

// The creation of a logical drive reads the number that it will write to and the controller's count of logical
// drives just before it writes: where either read fails, or one of the reading before it, nothing is written and the
// run says that a read failed.
TEST(FailedReads, ACreationWhoseOwnReadsFailSaysThatTheControllerCouldNotBeRead)
{
    const std::string creation = script(kConfigure + "Array= C / Drive= 2I:1:6 / LogicalDrive= 4 / RAID= 0");
    CommandRunner tool(example("configured.json"));
    const Outcome whole = tool.apply(creation);
    ASSERT_TRUE(whole.isClean()) << whole;
    const int firstWrite = whole.writes().at(0).number;
    const std::vector<int> maps = firstBoxMapReads(whole);
    const auto lastReading =
        std::ranges::find_if(maps.rbegin(), maps.rend(), [&](int map) { return map < firstWrite; });
    ASSERT_NE(lastReading, maps.rend());

    for (int number = *lastReading; number < firstWrite; ++number) {
        tool.setMachine(example("configured.json"));
        const Outcome outcome = tool.failingCommand(number).apply(creation);
        if (outcome.status == 0)
            continue;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << "command " << number << " failed";
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << "command " << number << " failed: " << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read.")) << "command " << number << " failed";
    }
}

/// Whether the box map read at `index` is of the survey of the ports: the read of the drives that it found follows.
bool isSurveyed(const Outcome& outcome, std::size_t index)
{
    return index + 1 < outcome.commands.size() && outcome.commands[index + 1].opcode == 0x15;
}

/// The first read of a box's drive map by the survey of the ports and the first of a box's cage, both of the last
/// reading but one after the first write: a reading that something is still chosen or set from. A reading surveys the
/// ports before it reads the cages, so a survey's read after a cage's begins the next one.
std::vector<std::size_t> boxMapsOfTheReadingBeforeTheLast(const Outcome& outcome)
{
    const int firstWrite = outcome.writes().at(0).number;
    std::vector<std::vector<std::size_t>> readings;
    bool lastWasCage = true;
    for (std::size_t index = 0; index < outcome.commands.size(); ++index) {
        const LoggedCommand& command = outcome.commands[index];
        if (command.number <= firstWrite || command.protocol != "bmic" || command.isWrite || command.opcode != 0x65)
            continue;
        const bool surveyed = isSurveyed(outcome, index);
        if (readings.empty() || (surveyed && lastWasCage))
            readings.emplace_back();
        lastWasCage = !surveyed;
        readings.back().push_back(index);
    }
    if (readings.size() < 2)
        return {};
    const std::vector<std::size_t>& chosen = readings[readings.size() - 2];
    std::vector<std::size_t> maps;
    for (const bool surveyed : {true, false}) {
        const auto map =
            std::ranges::find_if(chosen, [&](std::size_t index) { return isSurveyed(outcome, index) == surveyed; });
        if (map != chosen.end())
            maps.push_back(*map);
    }
    return maps;
}

/// examples/configured.json with predictive spare activation on: a clear takes the spares from the drives that hold no
/// fault-tolerant logical drive, reads the controller, and sets its spare mode and cache back from that reading.
std::string configuredActivatingSparesPredictively()
{
    CommandRunner tool(example("configured.json"));
    const Outcome set = tool.apply(script(kReconfigure + "PredictiveSpareActivation= Enable"));
    EXPECT_TRUE(set.isClean()) << set;
    return tool.machineText();
}

std::string cdbOf(const LoggedCommand& command)
{
    return command.line.substr(command.line.find("cdb="), std::string_view("cdb=").size() + 20);
}

// A reading after a change that misses a box's drive map, of the survey of the ports or of a box's cage, reads the
// controller once more before the free drives are chosen by their order and before a clear sets the controller's
// settings back from it: after -reset's clear, between the arrays of the automatic configuration and after a clear on a
// controller that activates spares predictively, one missed map builds what the whole reading builds, with nothing
// left undone. Where the reading once more misses it too, the run still says that the controller could not be read.
TEST(FailedReads, ABoxMapMissedAfterAChangeIsReadAgainBeforeTheFreeDrivesAreChosen)
{
    struct Run {
        const char* name;
        std::string script;
        std::string server;
        Arguments options;
    };
    const std::string automatic = script("Action= Configure / Method= Auto / Controller= Slot 1");
    const Run kRuns[] = {
        {"Method= Auto between the arrays", automatic, example("blank.json"), {}},
        {"Method= Auto after -reset", automatic, example("configured.json"), {"-reset"}},
        {"ArrayR0= * after -reset", script(kConfigure + "ArrayR0= *"), example("configured.json"), {"-reset"}},
        {"a clear with predictive spare activation",
         script(kConfigure + "ClearConfigurationWithDataLoss= Yes"),
         configuredActivatingSparesPredictively(),
         {}},
    };
    for (const Run& row : kRuns) {
        SCOPED_TRACE(row.name);
        const std::string server = withClockSet(row.server);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(row.script, row.options);
        ASSERT_TRUE(whole.isClean()) << whole;
        const nlohmann::json done = withoutSignatures(tool.machine());
        const std::vector<std::size_t> maps = boxMapsOfTheReadingBeforeTheLast(whole);
        ASSERT_EQ(maps.size(), 2U) << whole;

        for (const std::size_t index : maps) {
            const LoggedCommand& map = whole.commands[index];
            tool.setMachine(server);
            const Outcome once = tool.failingCommand(map.number).apply(row.script, row.options);
            EXPECT_TRUE(once.isClean()) << "command " << map.number << " failed: " << once;
            EXPECT_EQ(withoutSignatures(tool.machine()), done) << "command " << map.number << " failed: " << once;
            if (!isSurveyed(whole, index))
                continue; // a second miss is judged alike for both kinds of map

            const auto again = std::ranges::find_if(once.commands, [&](const LoggedCommand& command) {
                return command.number > map.number && cdbOf(command) == cdbOf(map);
            });
            ASSERT_NE(again, once.commands.end()) << "command " << map.number << " failed";
            tool.setMachine(server);
            const Outcome twice = tool.failingCommands({map.number, again->number}).apply(row.script, row.options);
            if (twice.status == 0) {
                EXPECT_EQ(withoutSignatures(tool.machine()), done)
                    << "commands " << map.number << ", " << again->number;
                continue;
            }
            EXPECT_THAT(twice.errors, HasSubstr("could not be read."))
                << "commands " << map.number << ", " << again->number;
        }
    }
}

// The automatic configuration chooses and judges each of its steps by the readings between them. A reading that fails
// there says nothing of the controller: the run ends with the failed read, and says what it made before, or it builds
// as the whole reading does; it never reports the configuration refused or left undone for what a reading missed.
TEST(FailedReads, AReadFailedDuringTheAutomaticConfigurationIsReportedAsOne)
{
    struct Run {
        const char* name;
        std::string server;
        int every; ///< Of the readings of the drives, the configuration, the logical drives and the cache.
    };
    const Run kRuns[] = {
        {"on a blank controller", example("blank.json"), 2},
        {"beside arrays", example("configured.json"), 6},
    };
    constexpr unsigned kReadings[] = {0x10, 0x15, kSenseConfiguration, 0xC1};
    constexpr int kReadsBeforeTheFirstChange = 30;
    const auto logicalDrives = [](const nlohmann::json& machine) {
        return machine["controllers"][0].value("logicalDrives", nlohmann::json::array()).size();
    };
    for (const Run& row : kRuns) {
        SCOPED_TRACE(row.name);
        const std::string server = withClockSet(row.server);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(example("automatic.ini"));
        ASSERT_TRUE(whole.isClean()) << whole;
        const std::vector<LoggedCommand> writes = whole.writes();
        ASSERT_FALSE(writes.empty());
        const int first = writes.front().number - kReadsBeforeTheFirstChange;
        const int last = writes.back().number;
        const std::vector<int> reads = picked(whole, [&](const LoggedCommand& command) {
            return command.protocol == "bmic" && !command.isWrite && command.number >= first &&
                   command.number <= last && std::ranges::find(kReadings, command.opcode) != std::end(kReadings);
        });
        for (std::size_t index = 0; index < reads.size(); index += row.every) {
            const int number = reads[index];
            tool.setMachine(server);
            const Outcome outcome = tool.failingCommand(number).apply(example("automatic.ini"));
            if (outcome.status == 0)
                continue; // what a run that ends with 0 leaves, the fault sweeps hold
            EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << "command " << number << " failed: " << outcome;
            EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << "command " << number << " failed";
            const bool isChanged = logicalDrives(tool.machine()) != logicalDrives(nlohmann::json::parse(server));
            EXPECT_EQ(outcome.errors.find("Changes made by this run") != std::string::npos, isChanged)
                << "command " << number << " failed: " << outcome;
        }
    }
}

// What the automatic configuration cannot do is its own failure whatever reading failed before it: on drives too small
// to hold a logical drive, a failed read of a drive's statistics, which says nothing of its size, leaves the refusal
// as the faultless run gives it, and is not taken for the reason.
TEST(FailedReads, ARefusalOfTheAutomaticConfigurationStandsWhateverReadFailedBeforeIt)
{
    constexpr unsigned kSenseDriveStatistics = 0xA0;
    nlohmann::json machine = nlohmann::json::parse(example("blank.json"));
    for (nlohmann::json& drive : machine["controllers"][0]["drives"])
        drive["blocks"] = 100;
    const std::string server = withClockSet(machine.dump());
    CommandRunner tool(server);
    const Outcome refused = tool.apply(example("automatic.ini"));
    ASSERT_THAT(refused.errorCodes(), ElementsAre(3009)) << refused;
    ASSERT_TRUE(refused.writes().empty()) << refused;
    // One of each two drives is enough.
    const std::vector<int> reads = picked(refused, [](const LoggedCommand& command) {
        return command.protocol == "bmic" && !command.isWrite && command.opcode == kSenseDriveStatistics;
    });
    ASSERT_FALSE(reads.empty());
    for (std::size_t index = 0; index < reads.size(); index += 2) {
        const int number = reads[index];
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(number).apply(example("automatic.ini"));
        EXPECT_EQ(outcome.errors, refused.errors) << "command " << number << " failed: " << outcome;
    }
}

// A set-up asks the controller whether it is set up already, in the status that identifies it; where that reading
// fails, the run ends with the failed read and sets nothing up, as the status says nothing either way.
TEST(FailedReads, AnEncryptionSetUpWhoseStatusCouldNotBeReadEndsWithTheFailedRead)
{
    constexpr unsigned kIdentifyController = 0x11;
    constexpr unsigned kEncryption = 0x1E;
    const std::pair<const char*, std::string> kSetUps[] = {
        {"express", "AcceptEULA= Yes / ExpressLocalEncryption= Enable"},
        {"by its statements",
         "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / AllowPlaintext= Yes / "
         "EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01"},
    };
    const std::string server = withClockSet(example("configured.json"));
    for (const auto& [name, statements] : kSetUps) {
        SCOPED_TRACE(name);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(script(kReconfigure + statements));
        ASSERT_TRUE(whole.isClean()) << whole;
        const auto firstRequest = std::ranges::find_if(whole.commands, [&](const LoggedCommand& command) {
            return command.isWrite && command.opcode == kEncryption;
        });
        ASSERT_NE(firstRequest, whole.commands.end()) << whole;
        const auto status = std::find_if(
            std::make_reverse_iterator(firstRequest), whole.commands.rend(),
            [&](const LoggedCommand& command) { return !command.isWrite && command.opcode == kIdentifyController; });
        ASSERT_NE(status, whole.commands.rend()) << whole;

        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(status->number).apply(script(kReconfigure + statements));
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_TRUE(outcome.writes().empty()) << outcome;
    }
}

} // namespace
