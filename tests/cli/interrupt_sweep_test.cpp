// Interrupts a deletion or a clearing after each of its device commands in turn, as an administrator's Ctrl-C or a
// shutdown would, or another process's `kill -SEGV`. However the run ends, it ends as a signal ends it, and a volume
// that is still on the controller is what its host knew: its boot record and both partition headers are as they were,
// and the controller still boots from it if it did, and from no volume that is gone. A signal before the first change
// ends the run right after its command, with nothing written, not even the error file. One that comes once a step has
// begun to change something waits for that step and the operation that it is part of, begins nothing more, and the
// error file says what the run changed.

#include "tests/cli/apply_fixture.h"

#include <algorithm>
#include <csignal>
#include <optional>

using namespace Testing;
using nlohmann::json;

namespace {

struct Interruption {
    std::string name;
    std::string statements;
    std::vector<std::string> givenUp; ///< The data of the volumes that the run deletes.
    unsigned blockSize = 512;         ///< Of every drive and volume.
    bool clearsAtOnce = true;         ///< Whether the controller forgets all its volumes in one command.
    int signalNumber = SIGINT;
    bool partitioned = true; ///< Whether the volumes carry marks to disable.
};

constexpr int kShards = 8;

constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kClearConfiguration = 0x6E;
constexpr unsigned kSetControllerParameters = 0x63;

constexpr std::uint64_t kVolumeBlocks = 262144;
constexpr std::uint64_t kLastBlock = kVolumeBlocks - 1;

/// Of volume 2, which the controller boots from.
const std::string kBootVolume = "60000000000000000000000000000002";

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";
const std::string kDeletion = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0";
const std::string kClearing = kReconfigure + "ClearConfigurationWithDataLoss= Yes";

std::vector<Interruption> interruptions()
{
    std::vector<Interruption> rows;
    for (const unsigned blockSize : {512U, 4096U}) {
        const std::string size = std::to_string(blockSize);
        rows.push_back({"Deletion" + size, kDeletion, {"second"}, blockSize});
        rows.push_back({"Clearing" + size, kClearing, {"first", "second"}, blockSize});
        rows.push_back({"ClearingOneByOne" + size, kClearing, {"first", "second"}, blockSize, false});
    }
    // The signal of a faulting instruction, sent by a process, is no crash and waits like the others.
    rows.push_back({"DeletionSentSegfault", kDeletion, {"second"}, 512, true, SIGSEGV});
    rows.push_back({"ClearingSentBusError", kClearing, {"first", "second"}, 4096, true, SIGBUS});
    // Without marks, the clearing command itself is the first change.
    rows.push_back({"ClearingUnpartitioned", kClearing, {"first", "second"}, 512, true, SIGINT, false});
    // Without marks, taking the boot volume out of the boot settings is the deletion's first change.
    rows.push_back({"DeletionUnpartitioned", kDeletion, {"second"}, 512, true, SIGINT, false});
    return rows;
}

/// Volume 1 is a mirror on the first two drives, volume 2 a RAID 5 on the next three and the boot volume; both are
/// partitioned, unless the row says otherwise.
std::string serverFor(const Interruption& interruption)
{
    json controller = controllerWith(
        R"({"logicalDrives": [
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "data": "first"},
            {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "data": "second"}]})",
        5);
    controller["features"]["clearConfiguration"] = interruption.clearsAtOnce;
    for (json& drive : controller["drives"]) {
        drive["blocks"] = drive["blocks"].get<std::uint64_t>() / (interruption.blockSize / 512);
        drive["blockSize"] = interruption.blockSize;
    }
    for (json& volume : controller["logicalDrives"]) {
        volume["blockSize"] = interruption.blockSize;
        volume["blocks"] = kVolumeBlocks;
        if (interruption.partitioned)
            volume["contents"] = partitionedContents(interruption.blockSize, kLastBlock, kLastBlock);
    }
    controller["logicalDrives"][1]["identifier"] = kBootVolume;
    controller["parameters"]["primaryBootVolume"] = kBootVolume;
    return serverOf({controller});
}

const json* volumeWithData(const json& volumes, const std::string& data)
{
    const auto found = std::ranges::find_if(volumes, [&](const json& volume) { return volume["data"] == data; });
    return found != volumes.end() ? &*found : nullptr;
}

bool writesConfiguration(const LoggedCommand& command)
{
    return command.isWrite && command.protocol == "bmic" &&
           (command.opcode == kSetConfiguration || command.opcode == kClearConfiguration);
}

/// The only blocks of a volume that these runs write are the marks on the contents of one that is to go.
bool marksAVolume(const LoggedCommand& command)
{
    return command.isWrite && command.protocol == "scsi";
}

/// Whether this write takes a volume out of the boot settings just before its deletion: the next write deletes.
bool leavesTheBootSettingsFor(const LoggedCommand& command, const std::vector<LoggedCommand>& commands)
{
    if (!command.isWrite || command.protocol != "bmic" || command.opcode != kSetControllerParameters)
        return false;
    const auto next = std::ranges::find_if(
        commands, [&](const LoggedCommand& later) { return later.number > command.number && later.isWrite; });
    return next != commands.end() && writesConfiguration(*next);
}

/// Commands of a step that holds signals back, from its first write that leaves a volume as it must not stay (a mark,
/// its removal from the boot settings, or the deletion itself) to its configuration write, or for a clearing, to the
/// write after it, which forgets the boot volumes.
struct Step {
    int first = 0;
    int last = 0;
    std::size_t deletions = 0; ///< Of volumes.
};

std::vector<Step> stepsOf(const std::vector<LoggedCommand>& commands, std::size_t volumes)
{
    std::vector<Step> steps;
    std::optional<Step> open;
    bool forgetsBootVolumes = false;
    for (const LoggedCommand& command : commands) {
        if (!open &&
            (marksAVolume(command) || leavesTheBootSettingsFor(command, commands) || writesConfiguration(command)))
            open = Step{.first = command.number};
        if (!open)
            continue;
        const bool ends = forgetsBootVolumes ? command.isWrite : writesConfiguration(command);
        if (!ends)
            continue;
        if (!forgetsBootVolumes && command.opcode == kClearConfiguration) {
            open->deletions = volumes;
            forgetsBootVolumes = true;
            continue;
        }
        open->deletions = std::max<std::size_t>(open->deletions, 1);
        open->last = command.number;
        steps.push_back(*open);
        open.reset();
        forgetsBootVolumes = false;
    }
    return steps;
}

class InterruptSweep : public testing::TestWithParam<std::tuple<Interruption, int>> {
protected:
    InterruptSweep() : m_server(serverFor(interruption())), m_tool(m_server) {}

    const Interruption& interruption() const { return std::get<0>(GetParam()); }

    bool isGivenUp(const std::string& data) const { return std::ranges::count(interruption().givenUp, data) > 0; }

    json volumesAfter() const { return m_tool.machine()["controllers"][0].value("logicalDrives", json::array()); }

    std::string bootVolumeAfter() const
    {
        return m_tool.machine()["controllers"][0].value("parameters", json::object()).value("primaryBootVolume", "");
    }

    /// A volume that the run was not to delete is there; one that is there has the contents it had, and the boot volume
    /// is still booted from.
    void expectSurvivorsAsTheyWere()
    {
        const json before = json::parse(m_server)["controllers"][0]["logicalDrives"];
        const json after = volumesAfter();
        for (const json& volume : before) {
            const std::string data = volume["data"];
            const json* kept = volumeWithData(after, data);
            if (!kept) {
                EXPECT_TRUE(isGivenUp(data)) << "the data \"" << data << "\" is lost";
                continue;
            }
            EXPECT_EQ(kept->value("contents", json::object()), volume.value("contents", json::object())) << data;
            if (kept->value("identifier", "") == kBootVolume) {
                EXPECT_EQ(bootVolumeAfter(), kBootVolume);
            }
        }
        if (!bootVolumeAfter().empty() && bootVolumeAfter() != std::string(32, '0')) {
            EXPECT_TRUE(std::ranges::any_of(after, [&](const json& volume) {
                return volume.value("identifier", "") == bootVolumeAfter();
            })) << "the controller boots from a volume that is gone";
        }
    }

    std::string m_server;
    CommandRunner m_tool;
};

TEST_P(InterruptSweep, NoSignalLeavesAVolumeThatLooksEmpty)
{
    const std::string statements = script(interruption().statements);
    const Outcome whole = m_tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;
    for (const std::string& data : interruption().givenUp)
        ASSERT_EQ(volumeWithData(volumesAfter(), data), nullptr) << data;
    ASSERT_NE(bootVolumeAfter(), kBootVolume);
    const std::size_t volumes = json::parse(m_server)["controllers"][0]["logicalDrives"].size();
    const std::vector<Step> steps = stepsOf(whole.commands, volumes);
    ASSERT_FALSE(steps.empty());

    for (std::size_t index = std::get<1>(GetParam()); index < whole.commands.size(); index += kShards) {
        SCOPED_TRACE(whole.commands[index].line);
        const int number = whole.commands[index].number;
        m_tool.setMachine(m_server);
        const Outcome interrupted = m_tool.interruptedAfter(number, interruption().signalNumber).apply(statements);

        EXPECT_EQ(interrupted.status, interruption().signalNumber) << interrupted;

        int last = number;
        std::size_t deleted = 0;
        for (const Step& step : steps) {
            if (step.first > number)
                break;
            deleted += step.deletions;
            if (number <= step.last)
                last = step.last;
        }
        // The log also shows whether the interrupted command's own line was written.
        const int sent = interrupted.commands.empty() ? 0 : interrupted.commands.back().number;
        const bool wroteBefore = std::ranges::any_of(
            whole.commands, [&](const LoggedCommand& command) { return command.isWrite && command.number <= number; });
        if (interrupted.errors.empty()) {
            EXPECT_EQ(deleted, 0U) << "a deletion was not reported";
            EXPECT_EQ(sent, last) << "the run did not end after the interrupted command";
        } else {
            // A setting that the clearing changes before it deletes anything is reported too.
            EXPECT_TRUE(wroteBefore) << "a change was reported before any was made";
            const std::string stopped =
                "(3002) Command Failed, the run was stopped by signal " + std::to_string(interruption().signalNumber);
            EXPECT_NE(interrupted.errors.find(stopped), std::string::npos) << interrupted;
            EXPECT_NE(interrupted.errors.find(". Changes made by this run: "), std::string::npos) << interrupted;
            EXPECT_GE(sent, last) << "the run ended before the end of its step";
            EXPECT_TRUE(std::ranges::none_of(interrupted.commands, [&](const LoggedCommand& command) {
                return command.number > last && command.isWrite;
            })) << "the run changed something after its step";
        }
        EXPECT_EQ(volumesAfter().size(), volumes - std::min(deleted, volumes)) << "a step was begun or left undone";
        expectSurvivorsAsTheyWere();
    }
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Interruption, int>>& info)
{
    return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param));
}

/// A fault of the tool's own waits for nothing: its instruction cannot go on. The run ends at the command during which
/// it faults, even within a deletion, and still frees its locks.
TEST(CrashDuringADeletion, EndsTheRunAtOnceAndLeavesNoLock)
{
    const std::string server = serverFor({"Deletion", kDeletion, {"second"}});
    CommandRunner tool(server);
    const std::string statements = script(kDeletion);
    const Outcome whole = tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;
    const auto firstMark = std::ranges::find_if(whole.commands, marksAVolume);
    ASSERT_NE(firstMark, whole.commands.end());

    tool.setMachine(server);
    const Outcome crashed = tool.crashingDuring(firstMark->number).apply(statements);
    EXPECT_EQ(crashed.status, SIGSEGV) << crashed;
    EXPECT_TRUE(crashed.errors.empty()) << crashed;
    // The fault comes before the command's line is logged.
    ASSERT_FALSE(crashed.commands.empty());
    EXPECT_LE(crashed.commands.back().number, firstMark->number) << "the fault waited for the deletion";
    EXPECT_TRUE(tool.apply(statements).isClean());
}

/// A configure that a signal stops once it has begun a logical drive: the error file says what was made, and nothing
/// that could change a device is sent after the signal. Before that, the run ends at once and writes nothing. A signal
/// that the kernel sends, as for a terminal's Ctrl-C, its hangup or a processor time limit, is such a request too.
TEST(InterruptedConfigure, SaysWhatItMadeAndSendsNoChangeAfterTheSignal)
{
    constexpr unsigned kCreateLogicalDrive = 0x51;
    const std::string server = example("blank.json");
    const std::string statements = script("Action= Configure / Method= Custom / Controller= Slot 1 / Array= A / "
                                          "Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 200000 / "
                                          "LogicalDrive= 2 / RAID= 5 / Size= 300000");
    CommandRunner tool(server);
    const Outcome whole = tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;
    std::vector<int> creations;
    for (const LoggedCommand& command : whole.writes()) {
        if (command.protocol == "bmic" && command.opcode == kCreateLogicalDrive)
            creations.push_back(command.number);
    }
    ASSERT_EQ(creations.size(), 2U) << whole;

    using Sender = CommandRunner::Sender;
    struct Case {
        int number;
        int signalNumber;
        std::string changes; ///< Empty where the run is to write no error file.
        std::size_t volumes;
        Sender sender = Sender::Process;
    };
    const Case cases[] = {
        {creations[0] - 1, SIGINT, "", 0},
        {creations[0], SIGTERM, "a logical drive on array A was created in part.", 1},
        {creations[1] - 1, SIGHUP, "logical drive 1 was created.", 1},
        {creations[1], SIGINT, "logical drive 1 was created; a logical drive on array A was created in part.", 2},
        {creations[0] - 1, SIGINT, "", 0, Sender::Kernel},
        {creations[0], SIGINT, "a logical drive on array A was created in part.", 1, Sender::Kernel},
        {creations[1] - 1, SIGHUP, "logical drive 1 was created.", 1, Sender::Kernel},
        {creations[1], SIGXCPU, "logical drive 1 was created; a logical drive on array A was created in part.", 2,
         Sender::Kernel},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.number << (row.sender == Sender::Kernel ? " from the kernel" : ""));
        tool.setMachine(server);
        const Outcome interrupted = tool.signalledAfter({{row.number, row.signalNumber}}, row.sender).apply(statements);
        EXPECT_EQ(interrupted.status, row.signalNumber) << interrupted;
        if (row.changes.empty()) {
            EXPECT_TRUE(interrupted.errors.empty()) << interrupted;
        } else {
            EXPECT_THAT(interrupted.errors, testing::HasSubstr("ERROR: (3002) Command Failed, the run was stopped by "
                                                               "signal " +
                                                               std::to_string(row.signalNumber) +
                                                               ". Changes made by this run: " + row.changes));
        }
        EXPECT_EQ(tool.machine()["controllers"][0].value("logicalDrives", json::array()).size(), row.volumes);
        EXPECT_TRUE(std::ranges::none_of(interrupted.writes(), [&](const LoggedCommand& command) {
            return command.number > row.number;
        })) << interrupted;
    }
}

/// A second signal while the first waits for the operation under way ends the run at once, as any signal did before
/// the first change: the administrator who asks again does not mean to wait for the rest of the operation's reads.
TEST(InterruptedConfigure, ASecondSignalEndsTheRunAtOnce)
{
    const std::string server = example("blank.json");
    const std::string statements = script("Action= Configure / Method= Custom / Controller= Slot 1 / Array= A / "
                                          "Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 200000 / "
                                          "LogicalDrive= 2 / RAID= 5 / Size= 300000");
    CommandRunner tool(server);
    const Outcome whole = tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;

    // A write after which the first signal alone lets the operation read on before the run stops.
    std::optional<int> waited;
    for (const LoggedCommand& write : whole.writes()) {
        tool.setMachine(server);
        const Outcome once = tool.interruptedAfter(write.number).apply(statements);
        if (!once.errors.empty() && !once.commands.empty() && once.commands.back().number > write.number + 1) {
            waited = write.number;
            break;
        }
    }
    ASSERT_TRUE(waited) << "no signal waits for the reads of an operation";

    tool.setMachine(server);
    const Outcome twice = tool.interruptedAfterEach({*waited, *waited + 1}).apply(statements);
    EXPECT_EQ(twice.status, SIGINT) << twice;
    ASSERT_FALSE(twice.commands.empty());
    EXPECT_EQ(twice.commands.back().number, *waited + 1) << "the second signal did not end the run at once";
    EXPECT_TRUE(twice.errors.empty()) << twice;
}

/// Signals that a step held back while it changed a volume come together at its end, in the kernel's order rather
/// than theirs: however many and whichever they are, they ask once, and the run says what it changed.
TEST(InterruptedDeletion, SignalsHeldBackTogetherAskOnce)
{
    const std::string server = serverFor({"Deletion", kDeletion, {"second"}});
    CommandRunner tool(server);
    const std::string statements = script(kDeletion);
    const Outcome whole = tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;
    const std::vector<Step> steps = stepsOf(whole.commands, 2);
    ASSERT_EQ(steps.size(), 1U) << whole;
    ASSERT_GT(steps[0].last, steps[0].first + 1) << whole;

    using Sender = CommandRunner::Sender;
    const int first = steps[0].first;
    const struct {
        std::initializer_list<CommandRunner::Signal> signals;
        Sender sender;
    } cases[] = {
        {{{first, SIGTERM}, {first, SIGINT}}, Sender::Process},
        {{{first, SIGTERM}, {first + 1, SIGHUP}}, Sender::Process},
        {{{first, SIGINT}, {first + 1, SIGXCPU}, {first + 1, SIGQUIT}}, Sender::Kernel},
        // A fault's signal from a process is kept back by hand, and comes after the others.
        {{{first, SIGSEGV}, {first + 1, SIGINT}}, Sender::Process},
    };
    for (const auto& row : cases) {
        tool.setMachine(server);
        const Outcome interrupted = tool.signalledAfter(row.signals, row.sender).apply(statements);
        SCOPED_TRACE(testing::Message() << interrupted);
        EXPECT_TRUE(std::ranges::any_of(row.signals, [&](const CommandRunner::Signal& signal) {
            return signal.signalNumber == interrupted.status;
        }));
        EXPECT_THAT(interrupted.errors,
                    testing::HasSubstr("ERROR: (3002) Command Failed, the run was stopped by signal " +
                                       std::to_string(interrupted.status) +
                                       ". Changes made by this run: logical drive 2 was deleted."));
        EXPECT_EQ(tool.machine()["controllers"][0].value("logicalDrives", json::array()).size(), 1U);
        EXPECT_TRUE(std::ranges::none_of(interrupted.writes(),
                                         [&](const LoggedCommand& command) { return command.number > steps[0].last; }));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, InterruptSweep,
                         testing::Combine(testing::ValuesIn(interruptions()), testing::Range(0, kShards)), nameOf);

} // namespace
