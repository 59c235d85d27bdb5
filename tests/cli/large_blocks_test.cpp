// Volumes of 4 KiB blocks: each block that the tool reads or writes on them is a whole one of theirs.

#include "common/format.h"
#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr unsigned kBlockSize = 4096;
constexpr unsigned kSectorsPerBlock = kBlockSize / 512;
constexpr std::uint64_t kVolumeBlocks = 262144;
constexpr std::uint64_t kLastBlock = kVolumeBlocks - 1;
constexpr unsigned kRead16 = 0x88;
constexpr unsigned kWrite16 = 0x8A;

/// The first header names `alternate` as the other one.
json partitionedContents(std::uint64_t alternate = kLastBlock)
{
    return Testing::partitionedContents(kBlockSize, kLastBlock, alternate);
}

/// Two mirrors of 4 KiB blocks on drives with 4 KiB blocks, each with a partition table; drives 5 and 6 are free.
std::string server(std::uint64_t alternate = kLastBlock)
{
    json controller = controllerWith("{}", 6);
    for (json& drive : controller["drives"]) {
        drive["blockSize"] = kBlockSize;
        drive["blocks"] = 131072256;
    }
    for (const auto& [number, data] : {std::pair{1, "first"}, {2, "second"}}) {
        controller["logicalDrives"].push_back({{"number", number},
                                               {"raid", "1"},
                                               {"dataDrives", {2 * number - 2, 2 * number - 1}},
                                               {"blockSize", kBlockSize},
                                               {"blocks", kVolumeBlocks},
                                               {"data", data},
                                               {"contents", partitionedContents(alternate)}});
    }
    return serverOf({controller});
}

json volumeWithData(const json& machine, const std::string& data)
{
    for (const json& volume : machine["controllers"][0]["logicalDrives"]) {
        if (volume.value("data", "") == data)
            return volume;
    }
    return nullptr;
}

std::uint64_t blockAddressOf(const LoggedCommand& command)
{
    const std::size_t cdb = command.line.find("cdb=") + 4;
    return std::stoull(command.line.substr(cdb + 4, 16), nullptr, 16);
}

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

TEST(LargeBlocks, ADeletionDisablesEveryMarkOfTheVolume)
{
    CommandRunner tool(server());
    const Outcome outcome = tool.apply(script(kReconfigure + "Array= A / LogicalDrive= 1 / Size= 0"));
    ASSERT_TRUE(outcome.isClean()) << outcome;

    // Block 0, block 1 and the last block; no other write of blocks.
    const auto isMarking = [](const LoggedCommand& command) {
        return command.opcode == kWrite16 && command.outcome == "ok";
    };
    EXPECT_EQ(std::ranges::count_if(outcome.writes(), isMarking), 3);
    EXPECT_TRUE(volumeWithData(tool.machine(), "first").is_null());
    EXPECT_EQ(volumeWithData(tool.machine(), "second")["contents"], partitionedContents());
}

/// The controller states the volume's size in sectors, and a header's address counts the volume's blocks: a header
/// beyond the last block is that of an earlier, larger volume, and is left alone.
TEST(LargeBlocks, ADeletionMarksNoHeaderBeyondTheVolume)
{
    const struct {
        std::uint64_t alternate;
        std::vector<std::uint64_t> marked;
    } cases[] = {
        {kLastBlock, {0, 1, kLastBlock}},
        {kVolumeBlocks, {0, 1}},
        {kVolumeBlocks * kSectorsPerBlock - 1, {0, 1}},
    };
    for (const auto& [alternate, marked] : cases) {
        SCOPED_TRACE(alternate);
        CommandRunner tool(server(alternate));
        const Outcome outcome = tool.apply(script(kReconfigure + "Array= A / LogicalDrive= 1 / Size= 0"));
        ASSERT_TRUE(outcome.isClean()) << outcome;

        std::vector<std::uint64_t> written;
        for (const LoggedCommand& command : outcome.writes()) {
            if (command.opcode == kWrite16)
                written.push_back(blockAddressOf(command));
        }
        EXPECT_EQ(written, marked);
        EXPECT_TRUE(std::ranges::none_of(outcome.commands, [](const LoggedCommand& command) {
            return command.outcome == "rejected";
        })) << outcome;
        EXPECT_TRUE(volumeWithData(tool.machine(), "first").is_null());
    }
}

/// The signature is made from the time of the creation, so its last bytes can be zero, which a machine file leaves out.
TEST(LargeBlocks, ANewVolumeGetsItsDiskSignature)
{
    for (const std::int64_t time : {
             1767225600, // 2026-01-01 00:00:00 UTC: the last two bytes zero
             1767225840, // 2026-01-01 00:04:00 UTC: the last byte zero
             1767607207, // 2026-01-05 10:00:07 UTC: no byte zero
         }) {
        SCOPED_TRACE(time);
        json machine = json::parse(server());
        machine["host"]["time"] = time;
        CommandRunner tool(machine.dump());
        const Outcome outcome = tool.apply(
            script(kConfigure + "Array= C / Drive= 1I:1:5, 1I:1:6 / LogicalDrive= 3 / RAID= 1 / Size= 1000"));
        ASSERT_TRUE(outcome.isClean()) << outcome;

        const json created = tool.machine()["controllers"][0]["logicalDrives"][2];
        EXPECT_EQ(created["blockSize"], kBlockSize);
        const std::uint32_t signature = created["config"].value("signature", 0U);
        EXPECT_NE(signature, 0U) << created;
        std::string bootRecord = created["contents"].value("0", "");
        bootRecord.resize(2 * 512, '0');
        EXPECT_EQ(bootRecord.substr(2 * 440, 8), Common::format("%08X", signature)) << created;
    }
}

TEST(LargeBlocks, ARenumberedVolumeKeepsItsBlocks)
{
    CommandRunner tool(server());
    const Outcome outcome = tool.apply(script(kReconfigure + "Array= A / LogicalDrive= 1 / Renumber= 3"));
    ASSERT_TRUE(outcome.isClean()) << outcome;

    const json renumbered = volumeWithData(tool.machine(), "first");
    EXPECT_EQ(renumbered["number"], 3);
    EXPECT_EQ(renumbered["contents"], partitionedContents());
}

/// One bad block, or one transient error, must not make a volume impossible to delete; the run ends with the error
/// that says that its old partitions may show, and that it was deleted.
TEST(LargeBlocks, ADeletionWhoseMarkFailsStillRemovesTheVolume)
{
    const std::string deletion = script(kReconfigure + "Array= A / LogicalDrive= 1 / Size= 0");
    CommandRunner tool(server());
    const std::string before = tool.machineText();
    const Outcome faultless = tool.apply(deletion);
    ASSERT_TRUE(faultless.isClean()) << faultless;

    // The look at the boot record for the undo; then the boot record and each partition header, read and marked.
    std::vector<LoggedCommand> steps;
    std::ranges::copy_if(faultless.commands, std::back_inserter(steps), [](const LoggedCommand& command) {
        return command.protocol == "scsi" && (command.opcode == kRead16 || command.opcode == kWrite16);
    });
    EXPECT_EQ(steps.size(), 7U) << faultless;
    for (const LoggedCommand& step : steps) {
        SCOPED_TRACE(step.line);
        tool.setMachine(before);
        const Outcome outcome = tool.failingCommand(step.number).apply(deletion);
        if (step.number == steps.front().number) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
        } else {
            EXPECT_EQ(outcome.status, 3002 % 256) << outcome;
            EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
            EXPECT_THAT(outcome.errors, HasSubstr("Logical Drive = 1: it was deleted, and its partitions were not "
                                                  "hidden"))
                << outcome;
            EXPECT_THAT(outcome.errors, HasSubstr("Changes made by this run: logical drive 1 was deleted.")) << outcome;
        }
        EXPECT_TRUE(volumeWithData(tool.machine(), "first").is_null());
        EXPECT_EQ(volumeWithData(tool.machine(), "second")["contents"], partitionedContents());
    }
}

} // namespace
