// The statements Split, Join and SplitMirror, and whose data remains after each.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr unsigned kJoinSplit = 0x5E;

const Arguments kOffline = {"-offline"};

/// Array A is RAID 10 on four drives.
class MirrorStatements : public testing::Test {
public:
    Outcome reconfigure(const std::string& statements, const Arguments& options = {})
    {
        return tool.apply(script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / " + statements), options);
    }

    json volumes() const { return tool.machine()["controllers"][0]["logicalDrives"]; }

    /// As if the host had gone on writing to logical drive 1.
    void changeData()
    {
        json machine = tool.machine();
        machine["controllers"][0]["logicalDrives"][0]["data"] = "new";
        tool.setMachine(machine.dump());
    }

    /// Of each logical drive: its number, level, drives and data, and whether it is hidden.
    std::vector<std::string> summary() const
    {
        std::vector<std::string> lines;
        for (const json& volume : volumes()) {
            lines.push_back(volume["number"].dump() + " RAID " + volume["raid"].get<std::string>() + " " +
                            volume["dataDrives"].dump() + " " + volume["data"].get<std::string>() +
                            (volume.value("hidden", false) ? " hidden" : ""));
        }
        return lines;
    }

    const std::string server = serverOf({controllerWith(R"({"maxLogicalDrives": 32, "maxPhysicalDrives": 128,
        "logicalDrives": [{"number": 1, "raid": "10", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020, "data": "old"}]})")});
    CommandRunner tool{server};
};

TEST_F(MirrorStatements, SplitTakesADriveOfEveryPairAndJoinKeepsTheHalfThatItNames)
{
    const std::pair<const char*, const char*> joins[] = {
        {"Array= B / Join= A", "1 RAID 1 [0,1,2,3] new"},
        {"Array= A / Join= B", "2 RAID 1 [0,1,2,3] old"},
    };
    for (const auto& [join, remaining] : joins) {
        tool.setMachine(server);
        const Outcome split = reconfigure("Array= A / Split= Hidden", kOffline);
        EXPECT_TRUE(split.isClean()) << split;
        EXPECT_THAT(summary(), ElementsAre("1 RAID 0 [2,3] old", "2 RAID 0 [0,1] old hidden"));
        EXPECT_TRUE(shows(tool.capture(), "Array= A / RAID= 0 / Array= B / RAID= 0"));

        changeData();
        const Outcome joined = reconfigure(join, kOffline);
        EXPECT_TRUE(joined.isClean()) << joined;
        EXPECT_THAT(summary(), ElementsAre(remaining));
    }
}

/// Once the tool has set a logical drive's accelerator, the controller holds it off for every free number, the one
/// that a twin takes among them. The halves must still agree on it to be put together again.
TEST_F(MirrorStatements, HalvesOfAMirrorThatTheToolCreatedComeTogetherAgain)
{
    struct Ending {
        const char* split;
        const char* end;
        const char* remaining;
    };
    const Ending endings[] = {
        {"Split= Visible", "Array= B / Join= A", "1 RAID 1 [0,1] new"},
        {"Split= Visible", "Array= A / Join= B", "2 RAID 1 [0,1] "},
        {"SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Remirror", "1 RAID 1 [0,1] new"},
    };
    const std::string blank = serverOf({controllerWith()});
    for (const auto& [split, end, remaining] : endings) {
        tool.setMachine(blank);
        const Outcome created = tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / "
                                                               "LogicalDrive= 1 / RAID= 1 / Size= 1000"));
        ASSERT_TRUE(created.isClean()) << created;
        const Outcome separated = reconfigure("Array= A / " + std::string(split), kOffline);
        ASSERT_TRUE(separated.isClean()) << separated;
        EXPECT_THAT(summary(), ElementsAre(testing::StartsWith("1 RAID 0 [1]"), testing::StartsWith("2 RAID 0 [0]")));

        changeData();
        const Outcome ended = reconfigure(end, kOffline);
        EXPECT_TRUE(ended.isClean()) << end << ": " << ended;
        EXPECT_THAT(summary(), ElementsAre(remaining)) << end;
    }
}

/// The twin's number may have held either setting before; the twin has the mirror's, on or off.
TEST_F(MirrorStatements, TwinTakesTheAcceleratorOfItsMirror)
{
    const std::pair<const char*, const char*> settings[] = {
        {"[1]", "Caching= Disabled"},
        {"[2]", "Caching= Enabled"},
    };
    for (const auto& [disabledFor, caching] : settings) {
        json machine = json::parse(server);
        machine["controllers"][0]["cache"]["disabledFor"] = json::parse(disabledFor);
        tool.setMachine(machine.dump());

        const Outcome split = reconfigure("Array= A / Split= Visible", kOffline);
        ASSERT_TRUE(split.isClean()) << disabledFor << ": " << split;
        const Outcome joined = reconfigure("Array= B / Join= A", kOffline);
        EXPECT_TRUE(joined.isClean()) << disabledFor << ": " << joined;
        EXPECT_THAT(summary(), ElementsAre("1 RAID 1 [0,1,2,3] old")) << disabledFor;
        EXPECT_TRUE(shows(tool.capture(), std::string("LogicalDrive= 1 / ") + caching)) << disabledFor;
    }
}

TEST_F(MirrorStatements, SplitAndJoinNeedOffline)
{
    const Outcome split = reconfigure("Array= A / Split= Visible");
    EXPECT_THAT(split.errorCodes(), ElementsAre(3038));
    EXPECT_THAT(split.writes(), IsEmpty());

    ASSERT_TRUE(reconfigure("Array= A / Split= Visible", kOffline).isClean());
    const Outcome join = reconfigure("Array= B / Join= A");
    EXPECT_THAT(join.errorCodes(), ElementsAre(3042));
    EXPECT_THAT(summary(), ElementsAre("1 RAID 0 [2,3] old", "2 RAID 0 [0,1] old"));
}

TEST_F(MirrorStatements, FailedSplitIsReported)
{
    const int splitCommand = firstWrite(reconfigure("Array= A / Split= Visible", kOffline), kJoinSplit);
    tool.setMachine(server);
    tool.failingCommand(splitCommand);
    EXPECT_THAT(reconfigure("Array= A / Split= Visible", kOffline).errorCodes(), ElementsAre(3038));
    EXPECT_THAT(volumes(), SizeIs(1));
}

TEST_F(MirrorStatements, BackupEndsInThreeWays)
{
    const std::pair<std::string, std::vector<std::string>> endings[] = {
        {"Remirror", {"1 RAID 1 [0,1,2,3] new"}},
        {"Rollback", {"2 RAID 1 [0,1,2,3] old"}},
        {"ActivateBackup", {"1 RAID 0 [2,3] new", "2 RAID 0 [0,1] old"}},
    };
    const Outcome backup = reconfigure("Array= A / SplitMirror= SplitWithBackup");
    ASSERT_TRUE(backup.isClean()) << backup;
    EXPECT_THAT(summary(), ElementsAre("1 RAID 0 [2,3] old", "2 RAID 0 [0,1] old hidden"));
    changeData();
    const std::string backedUp = tool.machineText();

    for (const auto& [action, remaining] : endings) {
        tool.setMachine(backedUp);
        const Outcome ended = reconfigure("Array= A / SplitMirror= " + action);
        EXPECT_TRUE(ended.isClean()) << ended;
        EXPECT_EQ(summary(), remaining);
    }
}

/// A join takes away what the logical drive that it absorbs holds, as a deletion does; it spares one that the host
/// uses, and keeps doing what leaves that one in place.
TEST_F(MirrorStatements, AJoinKeepsALogicalDriveThatTheHostUses)
{
    // Logical drive 1 holds the root file system, or the host's mount tables cannot be read.
    json machine = json::parse(server);
    machine["controllers"][0]["logicalDrives"][0]["partitions"] =
        json::parse(R"([{"number": 1, "start": 2048, "sectors": 1000000, "mountPoint": "/"}])");
    const std::string mountedRoot = machine.dump();
    machine["controllers"][0]["logicalDrives"][0].erase("partitions");
    machine["host"] = json::parse(R"({"absent": ["/etc/mtab", "/proc/self/mounts"]})");
    const std::string noMountTable = machine.dump();
    const std::vector<std::string> backedUp = {"1 RAID 0 [2,3] old", "2 RAID 0 [0,1] old hidden"};
    const std::vector<std::string> split = {"1 RAID 0 [2,3] old", "2 RAID 0 [0,1] old"};
    const std::vector<std::string> joined = {"1 RAID 1 [0,1,2,3] old"};
    struct Case {
        const std::string& host;
        std::string split;
        std::string join;
        int code; ///< 0 where the join is done.
        const char* reason;
        const std::vector<std::string>& remaining;
    };
    const Case cases[] = {
        // The rollback takes the backup's logical drive in place of the primary's, which the host has mounted.
        {mountedRoot, "SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Rollback", 3038, "HAS MOUNTED VOLUMES",
         backedUp},
        {noMountTable, "SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Rollback", 3038,
         "MOUNT TABLES UNREADABLE", backedUp},
        // The hidden backup is no volume of the host's.
        {mountedRoot, "SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Remirror", 0, "", joined},
        {noMountTable, "SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Remirror", 0, "", joined},
        {mountedRoot, "Split= Visible", "Array= A / Join= B", 3041, "HAS MOUNTED VOLUMES", split},
        {mountedRoot, "Split= Visible", "Array= B / Join= A", 0, "", joined},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.split + ", then " + row.join + (&row.host == &noMountTable ? " without mount tables" : ""));
        tool.setMachine(row.host);
        ASSERT_TRUE(reconfigure("Array= A / " + row.split, kOffline).isClean());
        const Outcome ended = reconfigure(row.join, kOffline);
        if (row.code == 0) {
            EXPECT_TRUE(ended.isClean()) << ended;
        } else {
            EXPECT_THAT(ended.errorCodes(), ElementsAre(row.code)) << ended;
            EXPECT_THAT(ended.errors, testing::HasSubstr(row.reason));
            EXPECT_THAT(ended.writes(), IsEmpty());
        }
        EXPECT_EQ(summary(), row.remaining);
    }
}

/// A join takes one logical drive of each pair away, as a deletion does, and the boot settings must not name one that
/// is gone: where they named the one that went, they name the one that took its place, and the run says so.
TEST_F(MirrorStatements, TheBootVolumesFollowTheHalfThatAJoinKeeps)
{
    constexpr char kPrimary[] = "SetBootVolumePrimary= Yes";
    constexpr char kBoth[] = "SetBootVolumePrimary= Yes / SetBootVolumeSecondary= Yes";
    struct Case {
        const char* split;
        const char* end;
        const char* boot;
        int kept;                  ///< The logical drive that remains, which the boot settings name.
        std::vector<int> warnings; ///< Codes.
        const char* warning;       ///< What the first warning says, or empty.
    };
    const Case cases[] = {
        {"Split= Visible",
         "Array= A / Join= B",
         kPrimary,
         2,
         {2834},
         "Logical Drive = 1: it was joined into its twin, and the primary boot volume is now logical drive 2, which "
         "took its place."},
        {"Split= Visible",
         "Array= A / Join= B",
         kBoth,
         2,
         {2834, 2834},
         "the secondary boot volume is now logical drive 2"},
        {"Split= Visible", "Array= B / Join= A", kBoth, 1, {}, ""},
        {"SplitMirror= SplitWithBackup",
         "Array= A / SplitMirror= Rollback",
         kPrimary,
         2,
         {2834},
         "Logical Drive = 1: it was joined into its twin, and the primary boot volume is now logical drive 2"},
        {"SplitMirror= SplitWithBackup",
         "Array= A / SplitMirror= Rollback",
         kBoth,
         2,
         {2834, 2834},
         "the secondary boot volume is now logical drive 2"},
        {"SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Remirror", kBoth, 1, {}, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.boot) + ", " + row.split + ", then " + row.end);
        tool.setMachine(server);
        ASSERT_TRUE(reconfigure("Array= A / LogicalDrive= 1 / " + std::string(row.boot)).isClean());
        ASSERT_TRUE(reconfigure("Array= A / " + std::string(row.split), kOffline).isClean());

        const Outcome ended = reconfigure(row.end, kOffline);
        EXPECT_EQ(ended.status, 0) << ended;
        EXPECT_THAT(ended.errorCodes(), IsEmpty()) << ended;
        EXPECT_EQ(ended.warningCodes(), row.warnings) << ended;
        EXPECT_THAT(ended.errors, testing::HasSubstr(row.warning));
        ASSERT_THAT(volumes(), SizeIs(1));
        EXPECT_EQ(volumes()[0]["number"], row.kept);
        const json boot = tool.machine()["controllers"][0]["parameters"];
        EXPECT_EQ(boot["primaryBootVolume"], volumes()[0]["identifier"]);
        if (std::string_view(row.boot) == kBoth) {
            EXPECT_EQ(boot["secondaryBootVolume"], volumes()[0]["identifier"]);
        } else {
            EXPECT_FALSE(boot.contains("secondaryBootVolume"));
        }
        EXPECT_THAT(tool.capture(),
                    testing::HasSubstr("BootVolumePrimary= " + volumes()[0]["identifier"].get<std::string>() + "\n"));
    }
}

/// A script that names a boot volume by the identifier of a logical drive that its own join absorbs does not leave the
/// boot settings naming one that is gone, as it does not after a deletion; the identifier of the half that stays holds.
TEST_F(MirrorStatements, ABootVolumeNamedByTheHalfThatAJoinAbsorbsIsAnInvalidTarget)
{
    const struct {
        const char* split;
        const char* end;
        int named; ///< The logical drive, before the join, whose identifier the script names.
        std::vector<int> errors;
    } cases[] = {
        {"Split= Visible", "Array= A / Join= B", 1, {3002}},
        {"SplitMirror= SplitWithBackup", "Array= A / SplitMirror= Rollback", 1, {3002}},
        {"Split= Visible", "Array= A / Join= B", 2, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.split) + ", then " + row.end + " naming " + std::to_string(row.named));
        tool.setMachine(server);
        ASSERT_TRUE(reconfigure("Array= A / " + std::string(row.split), kOffline).isClean());
        std::string named;
        for (const json& volume : volumes()) {
            if (volume["number"] == row.named)
                named = volume["identifier"];
        }
        ASSERT_FALSE(named.empty());

        const Outcome ended = reconfigure("BootVolumePrimary= " + named + " / " + row.end, kOffline);
        EXPECT_EQ(ended.errorCodes(), row.errors) << ended;
        if (!row.errors.empty()) {
            EXPECT_THAT(ended.errors, testing::HasSubstr("Invalid target \"" + named + "\""));
        }
        ASSERT_THAT(volumes(), SizeIs(1));
        const json boot = tool.machine()["controllers"][0].value("parameters", json::object());
        const std::string booting = boot.value("primaryBootVolume", "");
        EXPECT_TRUE(booting.empty() || booting == volumes()[0]["identifier"]) << booting;
    }
}

/// Where the boot settings cannot be read or written after the join, they may still name the logical drive that it
/// absorbed: the run says so, as it says of a deletion.
TEST_F(MirrorStatements, BootSettingsThatAJoinCouldNotChangeAreReported)
{
    constexpr unsigned kSenseParameters = 0x64;
    constexpr unsigned kSetParameters = 0x63;
    for (const unsigned opcode : {kSenseParameters, kSetParameters}) {
        SCOPED_TRACE(opcode);
        tool.setMachine(server);
        ASSERT_TRUE(reconfigure("Array= A / LogicalDrive= 1 / SetBootVolumePrimary= Yes").isClean());
        const std::string bootedFrom = volumes()[0]["identifier"];
        ASSERT_TRUE(reconfigure("Array= A / Split= Visible", kOffline).isClean());
        const std::string split = tool.machineText();

        const Outcome whole = reconfigure("Array= A / Join= B", kOffline);
        int failing = 0;
        for (const LoggedCommand& command : whole.commands) {
            if (command.opcode == opcode && command.number > firstWrite(whole, kJoinSplit)) {
                failing = command.number;
                break;
            }
        }
        ASSERT_NE(failing, 0) << whole;

        tool.setMachine(split);
        const Outcome ended = tool.failingCommand(failing).apply(
            script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / Join= B"), kOffline);
        EXPECT_THAT(ended.errorCodes(), ElementsAre(3002)) << ended;
        EXPECT_THAT(ended.errors, testing::HasSubstr("Logical Drive = 1: it was joined into its twin, and the boot "
                                                     "volume settings may still name it."));
        EXPECT_THAT(summary(), ElementsAre("2 RAID 1 [0,1,2,3] old"));
        EXPECT_EQ(tool.machine()["controllers"][0]["parameters"]["primaryBootVolume"], bootedFrom);
    }
}

} // namespace
