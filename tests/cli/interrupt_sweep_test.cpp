// Interrupts a deletion or a clearing after each of its device commands in turn, as an administrator's Ctrl-C or a
// shutdown would. However the run ends, it ends as a signal ends it, and a volume that is still on the controller is
// what its host knew: its boot record and both partition headers are as they were, and the controller still boots
// from it if it did. A signal that waits for a deletion ends the run as soon as that is done.

#include "tests/cli/apply_fixture.h"

#include <csignal>

using namespace Testing;
using nlohmann::json;

namespace {

struct Interruption {
    std::string name;
    std::string statements;
    std::vector<std::string> givenUp; ///< The data of the volumes that the run deletes.
    unsigned blockSize = 512;         ///< Of every drive and volume.
    bool clearsAtOnce = true;         ///< Whether the controller forgets all its volumes in one command.
};

constexpr int kShards = 8;

constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kClearConfiguration = 0x6E;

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
    return rows;
}

/// Volume 1 is a mirror on the first two drives, volume 2 a RAID 5 on the next three and the boot volume; both are
/// partitioned.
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

/// Where a step that holds a signal back can end at the latest: at the first write of the controller's configuration
/// from this command on, which deletes a volume or clears them all.
int endOfStep(const std::vector<LoggedCommand>& commands, int number)
{
    const auto writesConfiguration = [&](const LoggedCommand& command) {
        return command.number >= number && command.isWrite && command.protocol == "bmic" &&
               (command.opcode == kSetConfiguration || command.opcode == kClearConfiguration);
    };
    const auto found = std::ranges::find_if(commands, writesConfiguration);
    return found != commands.end() ? found->number : commands.back().number;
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
            EXPECT_EQ(kept->value("contents", json::object()), volume["contents"]) << data;
            if (kept->value("identifier", "") == kBootVolume) {
                EXPECT_EQ(bootVolumeAfter(), kBootVolume);
            }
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

    for (std::size_t index = std::get<1>(GetParam()); index < whole.commands.size(); index += kShards) {
        SCOPED_TRACE(whole.commands[index].line);
        m_tool.setMachine(m_server);
        const Outcome interrupted = m_tool.interruptedAfter(whole.commands[index].number).apply(statements);

        EXPECT_EQ(interrupted.status, SIGINT) << interrupted;
        EXPECT_TRUE(interrupted.errors.empty()) << interrupted;
        const int sent = interrupted.commands.empty() ? 0 : interrupted.commands.back().number;
        EXPECT_LE(sent, endOfStep(whole.commands, whole.commands[index].number)) << "the signal waited past its step";
        expectSurvivorsAsTheyWere();
    }
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Interruption, int>>& info)
{
    return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, InterruptSweep,
                         testing::Combine(testing::ValuesIn(interruptions()), testing::Range(0, kShards)), nameOf);

} // namespace
