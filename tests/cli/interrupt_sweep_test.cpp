// Interrupts a deletion or a clearing after each of its device commands in turn, as an administrator's Ctrl-C or a
// shutdown would, or another process's `kill -SEGV`. However the run ends, it ends as a signal ends it, and a volume
// that is still on the controller is what its host knew: its boot record and both partition headers are as they were,
// and the controller still boots from it if it did, and from no volume that is gone. A signal waits only for a step
// that has begun to change something, and ends the run as soon as that is done; one at any other command ends the run
// right after it, with every volume of the steps to come still there.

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
        EXPECT_TRUE(interrupted.errors.empty()) << interrupted;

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
        EXPECT_EQ(sent, last) << "the run ended neither after the interrupted command nor at the end of its step";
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

INSTANTIATE_TEST_SUITE_P(EveryCommand, InterruptSweep,
                         testing::Combine(testing::ValuesIn(interruptions()), testing::Range(0, kShards)), nameOf);

} // namespace
