// Action= Reconfigure: what becomes of arrays and logical drives, and of the data on them.

#include "tests/cli/change_table.h"
#include "tests/support/locations.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

using namespace Testing;
using nlohmann::json;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kChangeConfiguration = 0x54;
constexpr unsigned kRenumber = 0x56;
constexpr unsigned kSetCacheConfiguration = 0xC0;

const std::string kFirst = "Array= A / LogicalDrive= 1 / ";
const std::string kSecond = "Array= B / LogicalDrive= 2 / ";
const std::string kDrivesOfA = "Drive= 1I:1:1, 1I:1:2, 1I:1:3";
const std::string kExpandA = "Array= A / " + kDrivesOfA + ", 1I:1:6 / ";

/// Two logical drives of a hundred cylinders in RAID 5 on three drives, 408064 blocks of each.
json twoVolumes()
{
    return controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "blocks": 816000, "stripBlocks": 128, "data": "first"},
        {"number": 2, "raid": "5", "dataDrives": [0, 1, 2], "blocks": 816000, "stripBlocks": 128, "data": "second"}]})");
}

/// One logical drive on the first of twelve drives, under a controller that has RAID 50 and 60.
json oneVolume(const char* raid, int driveCount, int parityGroups = 0, const char* changes = "{}")
{
    json controller = controllerWith(changes, 12);
    controller["features"].update({{"raid50", true}, {"raid60", true}});
    json volume = {{"number", 1}, {"raid", raid}, {"parityGroups", parityGroups}, {"sizeMiB", 1020}, {"data", "first"}};
    for (int drive = 0; drive < driveCount; ++drive)
        volume["dataDrives"].push_back(drive);
    controller["logicalDrives"] = json::array({volume});
    return controller;
}

std::string firstDrives(int count)
{
    std::string drives = "Drive= 1I:1:1";
    for (int bay = 2; bay <= count; ++bay)
        drives += ", 1I:1:" + std::to_string(bay);
    return drives;
}

json withSsds(json controller, std::initializer_list<int> drives)
{
    for (const int drive : drives)
        controller["drives"][drive]["interface"] = "SASSSD";
    return controller;
}

/// Array B is the cache of logical drive 1.
json cachingController()
{
    return withSsds(busyController("{}", R"([
        {"op": "replace", "path": "/logicalDrives/1/sizeMiB", "value": 20400},
        {"op": "add", "path": "/logicalDrives/1/ssdCache", "value": {"primary": 1}},
        {"op": "add", "path": "/logicalDrives/1/config", "value": {"property": 4}}])"),
                    {3, 4});
}

json volumeOf(const CommandRunner& tool, int number)
{
    const json machine = tool.machine();
    for (const json& volume : machine["controllers"][0]["logicalDrives"]) {
        if (volume["number"] == number)
            return volume;
    }
    return json::object();
}

std::vector<unsigned> opcodesWritten(const Outcome& outcome)
{
    std::vector<unsigned> opcodes;
    for (const LoggedCommand& command : outcome.writes())
        opcodes.push_back(command.opcode);
    return opcodes;
}

std::vector<Change> changes()
{
    const json busy = busyController();
    const json sharedSpare =
        busyController("{}", R"([{"op": "add", "path": "/logicalDrives/1/spareDrives", "value": [7]}])");
    const json twoSpares =
        busyController("{}", R"([{"op": "add", "path": "/logicalDrives/0/spareDrives/0", "value": 6}])");
    const json autoReplace =
        busyController("{}", R"([{"op": "add", "path": "/logicalDrives/0/config", "value": {"unitFlags": 1}}])");
    const std::string cache = "CachingArray= B / CachingLogicalDrive= 2 / ";
    const VolumeData onlyFirst = {{1, "first"}};
    return {
        {"MoveOneDrive", "Array= B / Drive= 1I:1:4, 1I:1:6", "Array= B / Drive= 1I:1:4, 1I:1:6"},
        {"MoveToAnotherInterfaceAndGoOn", "Array= B / Drive= 1I:1:6, 1I:1:7 / LogicalDrive= 2 / Size= 2040",
         "Array= B / Drive= 1I:1:6, 1I:1:7 / Size= 2040", withSsds(busy, {5, 6})},
        {"SpareBecomesADataDrive", "Array= A / OnlineSpare= No / " + kDrivesOfA + ", 1I:1:8",
         kDrivesOfA + ", 1I:1:8 / OnlineSpare= No / Array= B"},
        {"LastSectionFreesADriveForTheFirst",
         "Array= A / " + kDrivesOfA + ", 1I:1:4 / Array= B / Drive= 1I:1:5, 1I:1:6",
         kDrivesOfA + ", 1I:1:4 / Drive= 1I:1:5, 1I:1:6"},
        {"OddMirrorBecomesRaid6", "Array= A / " + firstDrives(5), "RAID= 6 / Size= 1020", oneVolume("1", 4)},
        {"OddMirrorBecomesRaid5", "Array= A / " + firstDrives(5), "RAID= 5 / Size= 1020",
         oneVolume("1", 4, 0, R"({"features": {"raid6": false}})")},
        {"ExpandByAParityGroup", "Array= A / " + firstDrives(9), "RAID= 50 / NumberOfParityGroups= 3",
         oneVolume("50", 6, 2)},
        {"ExpandEachParityGroup", "Array= A / " + firstDrives(8), firstDrives(8) + " / NumberOfParityGroups= 2",
         oneVolume("50", 6, 2)},

        {"OneSpare", "Array= B / OnlineSpare= Yes", "Array= B / OnlineSpare= 1I:1:6"},
        {"OneSpareKeepsTheFirst", "Array= A / OnlineSpare= Yes", "OnlineSpare= 1I:1:7", twoSpares},
        {"AllSpares", "Array= A / OnlineSpare= *", "OnlineSpare= 1I:1:6, 1I:1:7, 1I:1:8"},
        {"SharedSpare", "Array= B / OnlineSpare= 1I:1:8", "OnlineSpare= 1I:1:8 / Array= B / OnlineSpare= 1I:1:8"},
        {"ModeAloneKeepsTheSpares", "Array= A / OnlineSpareMode= AutoReplace",
         "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:8"},
        {"AutoReplaceArrayKeepsItsOwnSpare", "Array= A / OnlineSpare= 1I:1:7, 1I:1:8",
         "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:7, 1I:1:8", autoReplace},
        {"SharedSpareCannotAutoReplace",
         "Array= B / OnlineSpare= 1I:1:7, 1I:1:8 / OnlineSpareMode= AutoReplace",
         "OnlineSpare= 1I:1:8 / Array= B / OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:7",
         sharedSpare,
         {2833}},
        {"BypassOn", "Array= B / SSDFendrel= Enable", "Array= B / SSDFendrel= Enable", withSsds(busy, {3, 4})},

        {"ExtendToAll", kFirst + "Size= Max", "Size= 1024000"},
        {"ExtendInBlocks", kSecond + "SizeBlocks= 8160000", "; SizeBlocks= 8160000"},
        {"ExtendPushesTheNextVolumeAway", kFirst + "Size= 2040", "Size= 2040 / LogicalDrive= 2 / ; SizeBlocks= 816000",
         twoVolumes()},
        {"Shrink", kFirst + "ShrinkSize= 2040", "Size= 2040"},
        {"ShrinkALargeVolume", kFirst + "ShrinkSize= 300000", "; SizeBlocks= 614400000"},
        {"StripSizeAlone", kFirst + "StripeSize= 64 / Sectors= 63", "RAID= 5 / Sectors= 32 / StripSize= 64"},
        {"ExtendAndMigrate", kSecond + "RAID= 0 / StripSize= 128 / Size= 2040",
         "RAID= 0 / Size= 2040 / StripSize= 128"},
        {"MigrateIntoParityGroups", kFirst + "RAID= 50", "RAID= 50 / NumberOfParityGroups= 2", oneVolume("5", 12)},
        {"Regroup", kFirst + "NPG= 4", "RAID= 50 / NumberOfParityGroups= 4", oneVolume("50", 12, 2)},
        {"MigrateOutOfParityGroups", kFirst + "RAID= 6", "RAID= 6", oneVolume("50", 6, 2)},
        {"CachingOff", kSecond + "Caching= Disable", "Caching= Enabled / Array= B / Caching= Disabled"},
        {"CachingOn", kSecond + "ArrayAccelerator= Enable", "Array= B / Caching= Enabled",
         busyController(R"({"cache": {"disabledFor": [2]}})")},
        {"CachingStatementOnADataVolume",
         kSecond + "CacheWritePolicy= WriteBack / Size= 2040",
         "Size= 2040",
         busy,
         {},
         {3047}},

        {"DeletionEndsTheSection",
         kSecond + "Size= 0 / RAID= 0 / SetBootVolumePrimary= Yes / Caching= Disable",
         "Array= A",
         busy,
         {},
         {},
         onlyFirst},
        {"LabelsStayAfterADeletion",
         kSecond + "Size= 2040 / " + kFirst + "Size= 0",
         "LogicalDrive= 2 / Size= 2040",
         busy,
         {},
         {},
         VolumeData{{2, "second"}}},
        {"DeleteAll",
         kFirst + "Size= 0 / LogicalDrive= 2 / Size= 0",
         "Controller= SLOT 1",
         twoVolumes(),
         {},
         {},
         VolumeData{}},
        {"ArrayIsGone",
         "Array= B / SSDFendrel= Disable / LogicalDrive= 2 / Size= 0",
         "Array= A",
         busy,
         {},
         {3030},
         onlyFirst},
        {"RenumberAcrossArrays",
         kFirst + "Renumber= 2 / Size= 600000",
         kDrivesOfA + " / LogicalDrive= 2 / Size= 600000",
         busy,
         {},
         {},
         VolumeData{{1, "second"}, {2, "first"}}},
        // A section finds its logical drive by the number that it has once the sections after it have run.
        {"TwoRenumbersExchangeTheNumbersAndExchangeThemBack",
         "Array= A / LogicalDrive= 1 / Renumber= 2 / LogicalDrive= 2 / Renumber= 1", "LogicalDrive= 2", twoVolumes()},
        // Array A keeps its letter for the run, and no longer holds logical drive 1; the next run letters B as A.
        {"ALogicalDriveRenumberedIntoAnotherArrayIsNotFoundThere",
         "Array= A / LogicalDrive= 1 / Caching= Disable / Array= B / LogicalDrive= 2 / Renumber= 1",
         "Array= A / Drive= 1I:1:4, 1I:1:5 / LogicalDrive= 1 / RAID= 1 / Array= B / " + kDrivesOfA +
             " / LogicalDrive= 2 / RAID= 5 / Caching= Enabled",
         busy,
         {},
         {2834},
         VolumeData{{1, "second"}, {2, "first"}}},
        {"DeletionFollowsTheRenumberedVolume",
         kFirst + "Renumber= 2 / Size= 0",
         "LogicalDrive= 1",
         twoVolumes(),
         {},
         {},
         VolumeData{{1, "second"}}},

        {"CacheWritePolicy", cache + "CacheWritePolicy= WriteBack", "CacheWritePolicy= writeback", cachingController()},
        // No logical drive of the controller can choose its cache, so it offers no way to change one; the cache of the
        // cached logical drive stays on.
        {"CachingOffOnACachedVolume",
         kFirst + "Caching= Disable",
         "LogicalDrive= 1 / Caching= Enabled / CachingArray= B",
         cachingController(),
         {4006}},
        {"CachingOffWithoutCache", kFirst + "Caching= Disable", "LogicalDrive= 1",
         busyController(R"({"cache": {"present": false}})")},
        {"CacheKeepsItsLayout",
         cache + "RAID= 0 / NPG= 2 / Size= 9 / SizeBlocks= 9 / Sectors= 63 / StripSize= 8 / Caching= Enable / "
                 "CachedLogicalDrive= 2",
         "CachedLogicalDrive= 1 / RAID= 1 / Size= 20400", cachingController(), std::vector(8, 4009)},
        {"DeleteCache", cache + "Size= 0", "Array= A", cachingController(), {}, {}, onlyFirst},
    };
}

class Reconfigures : public testing::TestWithParam<Change> {};

TEST_P(Reconfigures, WhatTheScriptSays)
{
    expectOutcomeOf(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Reconfigure, Reconfigures, testing::ValuesIn(changes()), testing::PrintToStringParamName());

/// A reconfigure creates no array, so on a controller that the block's own clearing leaves blank it finds none to
/// change: what it asks for of one, and a setting, which a blank controller does not keep, are refused before the
/// clearing, as on a blank twin, with nothing sent. The clearing alone is made.
TEST(Reconfigure, JudgesWhatFollowsAClearingBeforeItIsSent)
{
    const struct {
        std::string statements;
        int error = 0;
    } cases[] = {
        {"ReadCache= 35 / ClearConfigurationWithDataLoss= $ / Array= A / LogicalDrive= 1 / RAID= 5", 3030},
        // A blank controller keeps no settings.
        {"ClearConfigurationWithDataLoss= $ / ReadCache= 35", 3001},
        {"ClearConfigurationWithDataLoss= $ / Controller= Slot 1 / Array= B / OnlineSpare= 2I:1:7", 3030},
        {"ClearConfigurationWithDataLoss= $"},
    };
    for (const char* value : {"Yes", "Force"}) {
        for (const auto& row : cases) {
            const std::string statements = script(kReconfigure + Common::replaceAll(row.statements, "$", value));
            SCOPED_TRACE(statements);
            CommandRunner tool(example("configured.json"));
            CommandRunner twin(example("blank.json"));
            const Outcome outcome = tool.apply(statements);
            const Outcome onTwin = twin.apply(statements);
            if (row.error == 0) {
                EXPECT_TRUE(outcome.isClean()) << outcome;
                EXPECT_EQ(comparable(tool.capture()), comparable(twin.capture()));
                continue;
            }
            EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
            EXPECT_EQ(outcome.errors, onTwin.errors);
            EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        }
    }
}

TEST(Reconfigure, AVolumeSurvivesExpansionMigrationAndExtension)
{
    CommandRunner tool(serverOf({busyController()}));
    tool.capture();
    const json before = volumeOf(tool, 1);

    const std::pair<std::string, std::string> runs[] = {
        {kExpandA, kDrivesOfA + ", 1I:1:6 / OnlineSpare= 1I:1:8 / Size= 400000"},
        {kFirst + "RAID= 6", "RAID= 6 / Size= 400000 / StripSize= 256"},
        {kFirst + "Size= 600000", "RAID= 6 / ; SizeBlocks= 1228800000"},
    };
    for (const auto& [statements, captured] : runs) {
        const Outcome outcome = tool.apply(script(kReconfigure + statements));
        EXPECT_TRUE(outcome.isClean()) << outcome.errors;
        EXPECT_THAT(opcodesWritten(outcome), ElementsAre(kChangeConfiguration));
        EXPECT_TRUE(shows(tool.capture(), captured));
    }
    for (const char* key : {"identifier", "contents", "data"})
        EXPECT_EQ(volumeOf(tool, 1).at(key), before.at(key));
}

/// The firmware rejects a change that would overlap the other volume, which is what tests the order of the two.
TEST(Reconfigure, VolumesMoveAsTheirArrayGrowsAndShrinks)
{
    CommandRunner tool(serverOf({twoVolumes()}));
    for (const auto& [driveCount, offset] : {std::pair(4, 272000), std::pair(3, 408064)}) {
        const Outcome outcome = tool.apply(script(kReconfigure + "Array= A / " + firstDrives(driveCount)));
        EXPECT_TRUE(outcome.isClean()) << outcome.errors;
        EXPECT_THAT(opcodesWritten(outcome), ElementsAre(kChangeConfiguration, kChangeConfiguration));
        EXPECT_EQ(volumeOf(tool, 2)["offset"], offset);
        EXPECT_TRUE(shows(tool.capture(), firstDrives(driveCount) + " / ; SizeBlocks= 816000 / ; SizeBlocks= 816000"));
    }
    EXPECT_EQ(volumeData(tool), volumeData(twoVolumes()));

    EXPECT_TRUE(tool.apply(script(kReconfigure + kFirst + "Size= 0")).isClean());
    EXPECT_EQ(volumeData(tool), (VolumeData{{2, "second"}}));
    EXPECT_EQ(volumeOf(tool, 2).value("offset", 0), 0);
}

TEST(Reconfigure, AnExpansionThatFailsHalfwayKeepsTheData)
{
    const std::string expand = script(kReconfigure + "Array= A / " + firstDrives(4));
    CommandRunner trial(serverOf({twoVolumes()}));
    CommandRunner tool(serverOf({twoVolumes()}));

    EXPECT_THAT(tool.failingCommand(trial.apply(expand).writes().at(1).number).apply(expand).errorCodes(),
                ElementsAre(2830));
    EXPECT_EQ(volumeOf(tool, 1)["dataDrives"].size(), 4U);
    EXPECT_EQ(volumeOf(tool, 2)["dataDrives"].size(), 3U);
    EXPECT_EQ(volumeData(tool), volumeData(twoVolumes()));
}

// A move of array B cut short between its logical drives leaves 3 on the new drives and 4 on the old ones; the array
// lists them all, and without a gap between the two its status is OK. A change that keeps the array's drives would
// plan both logical drives on all of them, and move logical drive 4 onto a drive that it does not stand on: it is
// refused before anything is sent. Deleting the last logical drive moves none, and passes.
TEST(Reconfigure, AnArrayWhoseLogicalDrivesStandOnDifferentDrivesTakesNoChangeThatKeepsItsDrives)
{
    const std::string moveB = "Array= B / Drive= 1I:1:4, 1I:1:5, 1I:1:6, 1I:1:8";
    const json half = json::parse(
        cutShortBetweenLogicalDrives(twoArraysOfTwoLogicalDrives(), script(kReconfigure + moveB)))["controllers"][0];
    ASSERT_NE(half["logicalDrives"][2]["dataDrives"], half["logicalDrives"][3]["dataDrives"]);
    // An expansion cut short leaves a gap in front of logical drive 4 as well, and the array's status is not OK for it.
    const std::string expandB = "Array= B / Drive= 1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8";
    const json expanded = json::parse(
        cutShortBetweenLogicalDrives(twoArraysOfTwoLogicalDrives(), script(kReconfigure + expandB)))["controllers"][0];
    const std::string setDrivesFirst = " Give the array the drives that it is to have first.";
    const Refusal refusals[] = {
        {"Array= B / LogicalDrive= 3 / Size= 0", {3036}, setDrivesFirst, half},
        {"Array= B / LogicalDrive= 4 / RAID= 5", {2839}, setDrivesFirst, half},
        {"Array= B / LogicalDrive= 4 / Size= 3000", {2841}, setDrivesFirst, half},
        {"Array= B / LogicalDrive= 4 / ShrinkSize= 1000", {2841}, setDrivesFirst, half},
        {"Array= B / LogicalDrive= 3 / Size= 0", {3036}, setDrivesFirst, expanded},
        {"Array= B / LogicalDrive= 4 / RAID= 5", {2839}, setDrivesFirst, expanded},
        {"Array= B / LogicalDrive= 4 / Size= 3000", {2841}, setDrivesFirst, expanded},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.statements);
        expectNothingWritten(refusal);
    }

    // A split with a backup cut short leaves logical drive 3 split, its twin 5 on the other half of the drives, and 4
    // on all of them. No change of the drives is taken there; the way out begins with the logical drives not split.
    constexpr unsigned kSplitOff = 0x5E;
    const json split = json::parse(cutShortBetweenLogicalDrives(
        twoArraysOfTwoLogicalDrives(), script(kReconfigure + "Array= B / SplitMirror= SplitWithBackup"),
        kSplitOff))["controllers"][0];
    const std::string deleteThoseNotSplitFirst =
        " The logical drives of the array stand on different drives, as a split of it stopped part of the way. Delete "
        "the logical drives that were not split first, from the last one down.";
    for (const Refusal& refusal :
         {Refusal{"Array= B / LogicalDrive= 5 / Size= 0", {3036}, deleteThoseNotSplitFirst, split},
          Refusal{"Array= B / LogicalDrive= 4 / Size= 3000", {2841}, deleteThoseNotSplitFirst, split},
          Refusal{"Array= B / LogicalDrive= 4 / RAID= 5", {2839}, deleteThoseNotSplitFirst, split}}) {
        SCOPED_TRACE(refusal.statements);
        expectNothingWritten(refusal);
    }
    CommandRunner splitTool(serverOf({split}));
    EXPECT_EQ(splitTool.run({"-c", "capture.ini"}).status, statusOf(3002));
    EXPECT_THAT(splitTool.read("capture.ini"),
                HasSubstr("; No script builds such an array, so the capture names no drives for it: delete the logical "
                          "drives that were not split, from the last one down, and mirror the others again.\n"));

    CommandRunner tool(serverOf({half}));
    const Outcome created = tool.apply(script(kConfigure + "Array= B / LogicalDrive= 5 / RAID= 1 / Size= 1020"));
    EXPECT_THAT(created.errorCodes(), ElementsAre(2838)) << created;
    EXPECT_THAT(created.errors, testing::HasSubstr(setDrivesFirst));
    EXPECT_THAT(created.writes(), IsEmpty());

    // The way out: the logical drive that did not move goes, from the last one down, and comes back on the new drives.
    const Outcome deleted = tool.apply(script(kReconfigure + "Array= B / LogicalDrive= 4 / Size= 0"));
    EXPECT_TRUE(deleted.isClean()) << deleted;
    const Outcome recreated = tool.apply(script(kConfigure + "Array= B / LogicalDrive= 4 / RAID= 10 / Size= 2040"));
    EXPECT_TRUE(recreated.isClean()) << recreated;
    EXPECT_EQ(volumeOf(tool, 4)["dataDrives"], json::parse("[3, 4, 5, 7]"));
    EXPECT_EQ(volumeOf(tool, 3)["dataDrives"], volumeOf(tool, 4)["dataDrives"]);
}

/// `count` logical drives of 1000 MiB at this RAID level on the first `driveCount` drives, each with data of its own,
/// and the drive of index `spare` as the array's spare where it is not negative.
std::string oneArrayOf(int count, int driveCount, const char* raid, int spare)
{
    json controller = controllerWith();
    for (int number = 1; number <= count; ++number) {
        json volume = {
            {"number", number}, {"raid", raid}, {"sizeMiB", 1000}, {"data", "data " + std::to_string(number)}};
        for (int drive = 0; drive < driveCount; ++drive)
            volume["dataDrives"].push_back(drive);
        if (spare >= 0)
            volume["spareDrives"] = json::array({spare});
        controller["logicalDrives"].push_back(volume);
    }
    return serverOf({controller});
}

/// The runs of one step of a way out, for an array of `count` logical drives: whole scripts.
using Step = std::function<std::vector<std::string>(int count)>;

Step again(const std::string& statements)
{
    return [statements](int) { return std::vector{script(kReconfigure + statements)}; };
}

/// Deletes the logical drives of the array from the last one down to `first`, one run each; 0 is the last one.
Step deletions(const std::string& array, int first)
{
    return [array, first](int count) {
        std::vector<std::string> runs;
        for (int number = count; number >= (first == 0 ? count : first); --number)
            runs.push_back(
                script(kReconfigure + "Array= " + array + " / LogicalDrive= " + std::to_string(number) + " / Size= 0"));
        return runs;
    };
}

/// Creates logical drives `first` to the last one on array A again; 0 is the last one.
Step creation(int first, const std::string& raid = "5")
{
    return [first, raid](int count) {
        std::string statements = kConfigure + "Array= A / ";
        for (int number = first == 0 ? count : first; number <= count; ++number)
            statements += "LogicalDrive= " + std::to_string(number) + " / RAID= " + raid + " / Size= 1000 / ";
        return std::vector{script(statements)};
    };
}

// A change of an array's drives, a migration, an extension or a split with a backup, cut short between two of its
// logical drives, and the way out that docs/reconfigure.md gives for it, followed on an array of two and of three
// logical drives. It ends with every array on one set of drives and without a gap, which a capture
// ends with 0 for and names the drives of; the logical drives that the way out did not create again keep their data.
TEST(Reconfigure, TheWayOutOfAChangeCutShortEndsWithAWholeArray)
{
    const std::string expand = "Array= A / " + firstDrives(4);
    const std::string moveAside = "Array= A / Drive= 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8";
    const std::string moveAlong = "Array= A / Drive= 1I:1:2, 1I:1:3, 1I:1:4, 1I:1:5";
    const std::string shrink = "Array= A / " + firstDrives(3);
    const std::string migrate = kFirst + "RAID= 6";
    const std::string stripSize = kFirst + "StripSize= 64";
    const std::string extend = kFirst + "Size= 2040";
    const std::string shrinkTheFirst = kFirst + "ShrinkSize= 500";
    const std::string split = "Array= A / SplitMirror= SplitWithBackup";
    constexpr unsigned kSplitOff = 0x5E;
    constexpr unsigned kMarkAsBackup = 0x51;
    // Logical drive 1 alone was split: its twin, the one after the last logical drive, is all that array B holds once
    // the others are gone.
    const Step deleteTheTwin = [](int count) {
        return std::vector{
            script(kReconfigure + "Array= B / LogicalDrive= " + std::to_string(count + 1) + " / Size= 0")};
    };
    const struct {
        const char* name;
        int driveCount;
        const char* raid;
        int spare; // the index of the array's spare drive, or -1
        std::string change;
        std::vector<Step> wayOut;
        int firstRecreated;      // 0 for the last one, -1 for none
        unsigned opcode = 0x54;  // the command that writes each logical drive
        std::size_t failing = 1; // which of its writes fails, from 0
    } kCases[] = {
        // The expanded logical drives go back onto the old drives, and then all of them onto the new ones.
        {"expansion", 3, "5", -1, expand, {again("Array= A / " + firstDrives(3)), again(expand)}, -1},
        // Or all of them onto more drives; a spare among them changes first.
        {"expansion onto its spare",
         3,
         "5",
         4,
         expand,
         {again("Array= A / " + firstDrives(5) + " / OnlineSpare= No")},
         -1},
        // The logical drives that did not move are array B of their own.
        {"move onto other drives", 4, "5", -1, moveAside, {deletions("B", 2), creation(2)}, 2},
        {"move onto overlapping drives", 4, "5", -1, moveAlong, {again(moveAlong)}, -1},
        // RAID 1+0 does not take the one drive by which the array appears to shrink: the logical drives that stand
        // on the old drives go, and come back on the new ones.
        {"move of RAID 1+0 onto overlapping drives", 4, "10", -1, moveAlong, {deletions("A", 2), creation(2)}, 2},
        {"shrink", 4, "5", -1, shrink, {again(shrink)}, -1},
        // The logical drives behind the gap go, the change is made, and they come back. A migration that makes a
        // logical drive larger moves the last one first; a smaller strip leaves the first one smaller.
        {"migration", 4, "5", -1, migrate, {deletions("A", 0), again(migrate), creation(0)}, 0},
        {"strip size", 4, "5", -1, stripSize, {deletions("A", 2), again(stripSize), creation(2)}, 2},
        {"extension", 4, "5", -1, extend, {deletions("A", 0), again(extend), creation(0)}, 0},
        // A logical drive made smaller is written first, and the logical drives behind it are not moved yet.
        {"shrink of a logical drive",
         4,
         "5",
         -1,
         shrinkTheFirst,
         {deletions("A", 2), again(shrinkTheFirst), creation(2)},
         2},
        // The logical drives that were not split go; the split ones are then an array of their own, and their twins,
        // marked as its backup, another, which the remirror takes back.
        {"split with a backup",
         4,
         "10",
         -1,
         split,
         {deletions("A", 2), again("Array= A / SplitMirror= Remirror"), creation(2, "10")},
         2,
         kSplitOff},
        // Cut short before its twin was marked as the backup, the split leaves no backup to remirror: the twin goes,
        // and the split logical drive takes the drives back and is mirrored again.
        {"split with a backup, its twin unmarked",
         4,
         "10",
         -1,
         split,
         {deletions("A", 2), deleteTheTwin, again("Array= A / " + firstDrives(4)), again(kFirst + "RAID= 10"),
          creation(2, "10")},
         2,
         kMarkAsBackup,
         0},
    };
    for (const auto& [name, driveCount, raid, spare, change, wayOut, firstRecreated, opcode, failing] : kCases) {
        for (const int count : {2, 3}) {
            SCOPED_TRACE(std::string(name) + " of " + std::to_string(count) + " logical drives");
            const std::string server = oneArrayOf(count, driveCount, raid, spare);
            CommandRunner tool(cutShortBetweenLogicalDrives(server, script(kReconfigure + change), opcode, failing));
            ASSERT_NE(tool.machine()["controllers"][0]["logicalDrives"],
                      json::parse(server)["controllers"][0]["logicalDrives"]);

            for (const Step& step : wayOut) {
                for (const std::string& run : step(count)) {
                    const Outcome outcome = tool.apply(run);
                    EXPECT_TRUE(outcome.isClean()) << run << outcome;
                }
            }

            const Outcome captured = tool.run({"-c", "capture.ini"});
            EXPECT_EQ(captured.status, 0) << captured;
            const std::string capture = tool.read("capture.ini");
            EXPECT_THAT(capture, AllOf(Not(HasSubstr("Warning")), Not(HasSubstr("Not OK")), HasSubstr("\nDrive= ")));
            const VolumeData data = volumeData(tool);
            ASSERT_EQ(data.size(), static_cast<std::size_t>(count));
            const int recreated = firstRecreated == 0 ? count : firstRecreated < 0 ? count + 1 : firstRecreated;
            for (const auto& [number, contents] : data)
                EXPECT_EQ(contents, number < recreated ? "data " + std::to_string(number) : "") << number;
        }
    }
}

// A script that changes every logical drive of the array, cut short in the section of the one before the last: the
// last one stands behind the gap, and the script names it. Run again, the script is refused where a logical drive that
// it names has not its new layout yet, and ends with 0 and writes nothing where all have it. Once the last one is
// deleted, the script is error 2834 before anything is sent; without its section it ends with 0, and the last one
// comes back as the script made the others.
struct ChangeOfEveryLogicalDrive {
    const char* name;
    const char* raid;
    std::string statement;
    std::string created;
    int againOfTwo; // the error of the same script run again, or 0
    int againOfThree;
};

std::ostream& operator<<(std::ostream& out, const ChangeOfEveryLogicalDrive& change)
{
    return out << change.name;
}

class WayOutOfAChangeOfEveryLogicalDrive : public testing::TestWithParam<ChangeOfEveryLogicalDrive> {};

TEST_P(WayOutOfAChangeOfEveryLogicalDrive, LeavesOutTheSectionOfTheDeletedOne)
{
    const auto& [name, raid, statement, created, againOfTwo, againOfThree] = GetParam();
    for (const int count : {2, 3}) {
        SCOPED_TRACE(std::to_string(count) + " logical drives");
        std::string others = "Array= A";
        for (int number = 1; number < count; ++number)
            others += " / LogicalDrive= " + std::to_string(number) + " / " + statement;
        const std::string last = std::to_string(count);
        const std::string whole = others + " / LogicalDrive= " + last + " / " + statement;
        CommandRunner tool(
            cutShortBetweenLogicalDrives(oneArrayOf(count, 4, raid, -1), script(kReconfigure + whole), 0x54, 2));
        ASSERT_EQ(volumeOf(tool, count).value("data", ""), "data " + last);

        const json cutShort = tool.machine();
        const Outcome again = tool.apply(script(kReconfigure + whole));
        const int refusal = count == 2 ? againOfTwo : againOfThree;
        if (refusal == 0) {
            EXPECT_TRUE(again.isClean()) << again;
        } else {
            EXPECT_THAT(again.errorCodes(), ElementsAre(refusal)) << again;
        }
        EXPECT_THAT(again.writes(), IsEmpty()) << again;
        EXPECT_EQ(tool.machine(), cutShort);

        EXPECT_TRUE(tool.apply(script(kReconfigure + "Array= A / LogicalDrive= " + last + " / Size= 0")).isClean());
        const Outcome named = tool.apply(script(kReconfigure + whole));
        EXPECT_THAT(named.errorCodes(), ElementsAre(2834)) << named;
        EXPECT_THAT(named.writes(), IsEmpty()) << named;
        const Outcome without = tool.apply(script(kReconfigure + others));
        EXPECT_TRUE(without.isClean()) << without;
        const Outcome recreated = tool.apply(script(kConfigure + "Array= A / LogicalDrive= " + last + " / " + created));
        EXPECT_TRUE(recreated.isClean()) << recreated;

        const Outcome captured = tool.run({"-c", "capture.ini"});
        EXPECT_EQ(captured.status, 0) << captured;
        EXPECT_THAT(tool.read("capture.ini"), AllOf(Not(HasSubstr("Warning")), Not(HasSubstr("Not OK"))));
        for (const char* key : {"raid", "stripBlocks", "blocksPerDrive"})
            EXPECT_EQ(volumeOf(tool, count).value(key, json()), volumeOf(tool, 1).value(key, json())) << key;
        const VolumeData data = volumeData(tool);
        for (const auto& [number, contents] : data)
            EXPECT_EQ(contents, number < count ? "data " + std::to_string(number) : "") << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reconfigure, WayOutOfAChangeOfEveryLogicalDrive,
    testing::Values(
        ChangeOfEveryLogicalDrive{"Migration", "5", "RAID= 6", "RAID= 6 / Size= 1000", 2839, 2839},
        // A level that takes less writes the migrated logical drive first: with two, both have their level already.
        ChangeOfEveryLogicalDrive{"MigrationToALevelThatTakesLess", "6", "RAID= 5", "RAID= 5 / Size= 1000", 0, 2839},
        ChangeOfEveryLogicalDrive{"StripSize", "5", "StripSize= 64", "RAID= 5 / StripSize= 64 / Size= 1000", 0, 2839},
        ChangeOfEveryLogicalDrive{"Extension", "5", "Size= 2040", "RAID= 5 / Size= 2040", 2841, 2841}),
    testing::PrintToStringParamName());

// A shrink cut short, and then the move that gives the array other drives cut short too, leave logical drive 1 on
// drives that logical drive 3 has none of, with 2 on drives of both: no split made that, and its refusals and capture
// say what a change of drives cut short gets.
TEST(Reconfigure, ChangesOfDrivesCutShortOneAfterTheOtherAreNoSplit)
{
    const std::string shrunk =
        cutShortBetweenLogicalDrives(oneArrayOf(3, 4, "5", -1), script(kReconfigure + "Array= A / " + firstDrives(3)));
    const json moved = json::parse(cutShortBetweenLogicalDrives(
        shrunk, script(kReconfigure + "Array= A / Drive= 1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7")))["controllers"][0];
    ASSERT_EQ(moved["logicalDrives"][0]["dataDrives"], json({3, 4, 5, 6}));
    ASSERT_EQ(moved["logicalDrives"][2]["dataDrives"], json({0, 1, 2}));

    const std::string setDrivesFirst = " Give the array the drives that it is to have first.";
    for (const Refusal& refusal : {Refusal{"Array= A / LogicalDrive= 2 / Size= 0", {3036}, setDrivesFirst, moved},
                                   Refusal{"Array= A / LogicalDrive= 2 / RAID= 6", {2839}, setDrivesFirst, moved}}) {
        SCOPED_TRACE(refusal.statements);
        expectNothingWritten(refusal);
    }
    CommandRunner tool(serverOf({moved}));
    EXPECT_EQ(tool.run({"-c", "capture.ini"}).status, statusOf(3002));
    EXPECT_THAT(tool.read("capture.ini"), HasSubstr(": give it the drives that it is to have.\n"));
}

TEST(Reconfigure, WritesNothingForWhatIsSoAlready)
{
    CommandRunner tool(serverOf({busyController()}));
    const Outcome outcome =
        tool.apply(script(kReconfigure + "Array= A / OnlineSpare= 1I:1:8 / OnlineSpareMode= Dedicated / "
                                         "LogicalDrive= 1 / RAID= 5 / StripSize= 256 / Size= 400000 / "
                                         "Array= B / OnlineSpare= No"));
    EXPECT_TRUE(outcome.isClean()) << outcome.errors;
    EXPECT_THAT(outcome.writes(), IsEmpty());

    // The mode that an array with spares has, named alone, even while the array transforms.
    for (const bool isTransforming : {false, true}) {
        SCOPED_TRACE(isTransforming ? "transforming" : "at rest");
        CommandRunner other(serverOf({busyController(R"({"slowTransformations": true})")}));
        if (isTransforming) {
            ASSERT_EQ(other.apply(script(kReconfigure + kExpandA)).status, 0);
        }
        const Outcome mode = other.apply(script(kReconfigure + "Array= A / OnlineSpareMode= Dedicated"));
        EXPECT_TRUE(mode.isClean()) << mode;
        EXPECT_THAT(mode.writes(), IsEmpty()) << mode;
    }
}

std::vector<Refusal> arrayRefusals()
{
    const std::string destroy = " / EncryptionEncodeArray= DestroyData";
    const json deadBattery = busyController(R"({"cache": {"failedBatteries": 1}})");
    return {
        {"Array= C", {3030}, ": C"},
        // The section names no array, and the error ends at its message.
        {"ArrayR0= 1I:1:6", {3030}, "Reconfigure"},
        // What the script named stands as it was typed, marks and all.
        {"Array= .", {3030}, "Reconfigure: ."},
        {kExpandA + "Array= C", {3030}, ": C"},
        {"Array= A / " + kDrivesOfA, {2889}, "invalid."},
        {"Array= A / Drive= 1I:1:1, 1I:1:6", {2889}, "invalid."},
        {"Array= A / " + kDrivesOfA + ", 1I:1:4", {2832}, "  Drive \"1I:1:4\" is not valid."},
        {"Array= A / " + kDrivesOfA + ", 2", {2832}, "  Drive ID: \"2\" is invalid"},
        {"Array= B / Drive= 1I:1:4, 1I:1:8", {2832}, "  Drive \"1I:1:8\" is not valid."},
        {"Array= B / Drive= 1I:1:4, 1I:1:4", {2832}, " Duplicate drive"},
        {"Array= B / Drive= 1I:1:4, 1I:1:6", {2832}, "drive: 1I:1:6", withSsds(busyController(), {5})},
        {kExpandA, {2830}, " Error = INVALID DRIVE TYPE", withSsds(busyController(), {5})},
        {kExpandA, {2830}, "", deadBattery},
        {"Array= B / Drive= 1I:1:6, 1I:1:7", {3014}, "", deadBattery},
        {"Array= B / Drive= 1I:1:4", {3013}, ""},
        {"Array= A / " + firstDrives(7),
         {3018},
         " (1 new), to expand this array disks must be added in increments of 2 or 3.",
         oneVolume("50", 6, 2)},
        {"Array= A / " + firstDrives(7), {3018}, "removed in increments of 2", oneVolume("50", 8, 2)},
        {kExpandA + "DriveType= SAS" + destroy, {2880}, ", DRIVETYPE is not valid in Reconfig mode"},
        {"Array= A / Drive= * / OnlineSpare= 1" + destroy, {3016, 3017}, "mode"},
        {"Array= B / OnlineSpare= 1I:1:6, 1I:1:7, 1I:1:8, 1I:1:9", {2877}, "available"},
        {"Array= B / OnlineSpare= *", {2833}, ""},
        {"CachingArray= B / Drive= 1I:1:4", {2888, 4009}, "cannot be changed.", cachingController()},
        // A section without a drive list does not name the array's data drives either.
        {"CachingArray= B / OnlineSpare= No",
         {2888, 4009},
         "The physical drive assignments in a Caching Array cannot be "
         "changed.",
         cachingController()},
        {"Array= B / SplitMirror= Remirror", {3038}, "Array :  LOGICAL DRIVE NOT RAID 0,"},
        {"CachingArray= B / Split= Hidden", {3030}, "Reconfigure", cachingController()},
        {"Array= B / Split= Visible" + destroy, {3038}, ""},
        {"Array= B / Join= C" + destroy, {3040}, " :C"},
        {"Array= B / Join= :" + destroy, {3040}, " ::"},
        // A target that the script left empty is not quoted: no colon leads into nothing.
        {"Array= B / Join=" + destroy, {3040}, "JOIN target"},
        {"Array= C / EncryptionRekeyArray= Yes", {3030}, ": C"},
        {"Array= A / EncryptionRekeyArray= Yes / " + kDrivesOfA + ", 1I:1:6", {3051}, ",  ENCRYPTION DISABLED."},
    };
}

std::vector<Refusal> logicalDriveRefusals()
{
    const json mounted = busyController("{}", R"([{"op": "add", "path": "/logicalDrives/1/mounted", "value": true}])");
    const json full = busyController("{}", R"([{"op": "remove", "path": "/logicalDrives/1/sizeMiB"}])");
    const json deadBattery = busyController(R"({"cache": {"failedBatteries": 1}})");
    return {
        {"Array= A / LogicalDrive= 2 / Size= 0", {2834}, ", Drive = \"2\"."},
        {"Array= A / LogicalDrive= Next", {2834}, ", \"NEXT\" is not valid when Action= Reconfig."},
        {"Array= A / Size= 0", {3029}, "\"SIZE = 0\""},
        {kFirst + "Size= 2000000", {3010}, "size"},
        {kFirst + "Size= 300000", {3011}, "small"},
        {kFirst + "ShrinkSize= 0", {3011}, "small"},
        {kFirst + "ShrinkSize= 15", {3011}, "small"},
        {kFirst + "SizeBlocks= 0", {3011}, "small"},
        {kFirst + "Renumber= 2 / Size= 18446744073709551616", {2843}, ", \"SIZE=18446744073709551616\""},
        {kFirst + "ShrinkSize= 9007199254742012", {2843}, "742012\""},
        {kFirst + "Size= 0GB", {2843}, ", \"SIZE=0GB\""},
        {kFirst + "Renumber= 2 / Size= 0 / SizeBlocks= 9 / ShrinkSize= 9",
         {3012, 3012, 3012},
         ", SIZE and SHRINKSIZE were both found."},
        {kFirst + "Renumber= 65 / Size= 0", {2834}, "Supported Volumes"},
        {kFirst + "InstantSecureErase= Yes / Size= 0", {3064}, "."},
        {kSecond + "Size= Max", {2841}, ", no space available.", full},
        // A shrink goes through the extension, which a full array does not offer.
        {kSecond + "ShrinkSize= 500", {2841}, ", no space available.", full},
        {kSecond + "Size= Max", {2841}, ", there is a problem with controller cache.", deadBattery},
        {kFirst + "RAID= 0", {2839}, "Raid", deadBattery},
        {kFirst + "RAID= 6", {2842}, ", Requested: RAID6"},
        {kFirst + "NPG= 2", {3006}, ", Requested: 2"},
        // Nine drives make no two equal groups; the script asked for no number.
        {kFirst + "RAID= 50", {3006}, "Parity Groups, Requested: ", oneVolume("5", 9)},
        {kFirst + "StripSize= 1024", {2844}, ", Requested: 1024"},
        {kSecond + "Size= 0", {3036}, "", mounted},
    };
}

class Refuses : public testing::TestWithParam<Refusal> {};

TEST_P(Refuses, WithoutWritingAnything)
{
    SCOPED_TRACE(GetParam().statements);
    expectNothingWritten(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ReconfigureArray, Refuses, testing::ValuesIn(arrayRefusals()));
INSTANTIATE_TEST_SUITE_P(ReconfigureLogicalDrive, Refuses, testing::ValuesIn(logicalDriveRefusals()));

/// The XML form keeps an array's ID as it was written, blanks and all, and the refusal quotes it so.
TEST(Reconfigure, QuotesAnArrayOfTheXmlFormAsItWasWritten)
{
    CommandRunner tool(serverOf({busyController()}));
    const Outcome outcome = tool.apply(R"(<?xml version="1.0"?>
<Config.document>
<Action>Reconfigure</Action>
<Method>Custom</Method>
<Controller ID="SLOT 1">
<Array ID=" . ">
<LogicalDrive ID="1"><Size>1000</Size></LogicalDrive>
</Array>
</Controller>
</Config.document>
)");

    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3030)) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Reconfigure:  . \tController: "));
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

TEST(Reconfigure, ATransformingArrayTakesNoFurtherChange)
{
    for (const auto& [statement, code] : {std::pair("Size= 600000", 2841), std::pair("RAID= 6", 3034)}) {
        CommandRunner tool(serverOf({busyController(R"({"slowTransformations": true})")}));
        const Outcome outcome = tool.apply(script(kReconfigure + kExpandA + "LogicalDrive= 1 / " + statement));
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(code)) << outcome.errors;
        EXPECT_THAT(opcodesWritten(outcome), ElementsAre(kChangeConfiguration));
    }
}

TEST(Reconfigure, AFailedWriteIsReportedAndCostsNoData)
{
    const struct {
        std::string statements;
        unsigned opcode;
        int code;
        std::string naming = {}; ///< How the error names the command that failed, where it does.
    } failures[] = {
        {kFirst + "Caching= Disable", kSetCacheConfiguration, 3002},
        {kFirst + "Size= 600000", kChangeConfiguration, 2841, ", command \"SIZE= 600000\", line 6."},
        {kFirst + "RAID= 0 / StripSize= 64", kChangeConfiguration, 2839, ", command \"STRIPSIZE= 64\", line 7."},
        {kFirst + "Renumber= 2 / Size= 0", kRenumber, 3044},
        {kSecond + "Size= 0", kSetConfiguration, 3036},
        {"Array= B / Drive= 1I:1:6, 1I:1:7", kChangeConfiguration, 3014},
        {"Array= B / OnlineSpare= Yes", kSetConfiguration, 2831},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.statements);
        CommandRunner tool(serverOf({busyController()}));
        const Outcome outcome = applyWithFailingWrite(tool, failure.statements, failure.opcode);

        EXPECT_THAT(outcome.errorCodes(), ElementsAre(failure.code));
        EXPECT_EQ(outcome.status, statusOf(failure.code));
        // A failed command gives no reason, and no label stands with nothing after it.
        EXPECT_THAT(outcome.errors, Not(ContainsRegex("[,=] *\\.|= *\t"))) << outcome.errors;
        EXPECT_THAT(outcome.errors, HasSubstr(failure.naming));
        EXPECT_EQ(volumeData(tool), volumeData(busyController()));
    }
}

/// Whether the command reads the SSD cache page whose parameter begins with `page` (its high half, after the index
/// byte).
bool readsCachePage(const LoggedCommand& command, std::string_view page)
{
    constexpr unsigned kSenseCache = 0xC1;
    const std::size_t cdb = command.line.find("cdb=");
    return !command.isWrite && command.opcode == kSenseCache && cdb != std::string::npos &&
           command.line.compare(cdb + 8, page.size(), page) == 0;
}

// The state of an SSD cache pair is read from a page of its own. Where that read fails, a change that the state
// decides is refused as a read that failed, and nothing is written: the change of the cache's write policy, which
// took it for a cache that is not well, and the deletion of the cache volume, which passed over one that may still be
// flushing.
TEST(Reconfigure, ACacheStateThatCouldNotBeReadIsRefusedAsAFailedRead)
{
    constexpr char kStatisticsPage[] = "0001";
    const std::string server = serverOf({cachingController()});
    const std::string cache = "CachingArray= B / CachingLogicalDrive= 2 / ";
    for (const std::string& change : {cache + "CacheWritePolicy= WriteBack", cache + "Size= 0"}) {
        SCOPED_TRACE(change);
        const std::string statements = script(kReconfigure + change);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(statements);
        ASSERT_TRUE(whole.isClean()) << whole;
        const json changed = tool.machine();
        const int firstWrite = whole.writes().at(0).number;

        int judged = 0;
        for (const LoggedCommand& command : whole.commands) {
            if (!readsCachePage(command, kStatisticsPage) || command.number > firstWrite)
                continue;
            SCOPED_TRACE("command " + std::to_string(command.number));
            tool.setMachine(server);
            const Outcome failed = tool.failingCommand(command.number).apply(statements);
            EXPECT_THAT(failed.errors, Not(HasSubstr("NOT OK"))) << failed;
            if (failed.isClean()) {
                EXPECT_EQ(tool.machine(), changed); // a page that the change does not judge from
                continue;
            }
            ++judged;
            EXPECT_THAT(failed.errorCodes(), ElementsAre(3002)) << failed;
            EXPECT_THAT(failed.errors, HasSubstr("could not be read")) << failed;
            EXPECT_THAT(opcodesWritten(failed), IsEmpty()) << failed;
        }
        EXPECT_GT(judged, 0);
    }
}

// What memory the controller has left for SSD caches is read from a page of its own. Where that read fails, the
// making of a caching array or of a caching logical drive, which -reset judges before it clears, is refused as a read
// that failed, and nothing is written: the memory was taken to be used up, and the data volume too big to cache.
TEST(Reconfigure, ACachingMemoryThatCouldNotBeReadIsRefusedAsAFailedRead)
{
    constexpr char kMemoryPage[] = "0003";
    const std::string server = serverOf({cachingController()});
    CommandRunner tool(server);
    const std::string capture = tool.capture();
    const Outcome whole = tool.apply(capture, {"-reset"});
    ASSERT_TRUE(whole.isClean()) << whole;
    const int firstWrite = whole.writes().at(0).number;

    int judged = 0;
    for (const LoggedCommand& command : whole.commands) {
        if (!readsCachePage(command, kMemoryPage) || command.number > firstWrite)
            continue;
        SCOPED_TRACE("command " + std::to_string(command.number));
        tool.setMachine(server);
        const Outcome failed = tool.failingCommand(command.number).apply(capture, {"-reset"});
        EXPECT_THAT(failed.errors, Not(HasSubstr("EXHAUSTED"))) << failed;
        EXPECT_THAT(failed.errors, Not(HasSubstr("TOO BIG"))) << failed;
        if (failed.isClean())
            continue;
        ++judged;
        EXPECT_THAT(failed.errorCodes(), ElementsAre(3002)) << failed;
        EXPECT_THAT(failed.errors, HasSubstr("could not be read")) << failed;
        EXPECT_THAT(opcodesWritten(failed), IsEmpty()) << failed;
    }
    EXPECT_GT(judged, 0);
}

/// The command of docs/reconfigure.md that makes a reconfigure script, change.ini, of a capture in server.ini.
std::string documentedReconfigureRecipe()
{
    const std::string document = readFile(sourcePath("docs/reconfigure.md"));
    const std::size_t begin = document.find("\n    sed ");
    if (begin == std::string::npos)
        return "false";
    return document.substr(begin + 5, document.find('\n', begin + 1) - begin - 5);
}

std::string withoutLinesHolding(const std::string& text, std::initializer_list<const char*> elements)
{
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (std::ranges::none_of(elements,
                                 [&](const char* element) { return line.find(element) != std::string::npos; }))
            kept += line + "\n";
    }
    return kept;
}

// Neither form of a capture can be applied again as it stands; what the document says to leave out makes a script that
// changes nothing, so that it changes only what is edited into it. SSDFendrel= Disable on array A would switch off the
// cache of its logical drive, which the capture shows as on.
TEST(Reconfigure, TheDocumentedRecipeMakesACaptureChangeOnlyWhatIsEditedIntoIt)
{
    CommandRunner tool(example("configured.json"));
    const std::string capture = tool.capture("server.ini");
    EXPECT_THAT(tool.apply(capture).errorCodes(), ElementsAre(2828));
    EXPECT_THAT(tool.apply(Common::replaceAll(capture, "Action= Configure", "Action= Reconfigure")).errorCodes(),
                ElementsAre(2889));

    ASSERT_EQ(std::system(("cd '" + tool.path() + "' && " + documentedReconfigureRecipe()).c_str()), 0);
    const std::string change = tool.read("change.ini");
    const Outcome unchanged = tool.apply(change);
    EXPECT_TRUE(unchanged.isClean()) << unchanged;
    EXPECT_EQ(comparable(tool.capture("server.ini")), comparable(capture));

    const std::string xml = tool.capture("server.xml");
    const Outcome unchangedXml =
        tool.apply(Common::replaceAll(withoutLinesHolding(xml, {"<Drive>", "<SSDFendrel>", "<DriveType>"}),
                                      "<Action>Configure", "<Action>Reconfigure"));
    EXPECT_TRUE(unchangedXml.isClean()) << unchangedXml;
    EXPECT_EQ(comparable(tool.capture("server.xml")), comparable(xml));

    const std::string drives = "Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:6";
    const Outcome grown = tool.apply(Common::replaceAll(change, "Array= B\n", "Array= B\n" + drives + "\n"));
    EXPECT_TRUE(grown.isClean()) << grown;
    EXPECT_TRUE(shows(tool.capture(), "Array= B / " + drives));
    EXPECT_EQ(volumeData(tool), volumeData(nlohmann::json::parse(example("configured.json"))["controllers"][0]));
}

// A capture asks for the largest size that a creation offers for a logical drive that other software laid out larger;
// the script that the recipe makes of it leaves that logical drive as it is, as it does every other.
TEST(Reconfigure, TheDocumentedRecipeLeavesALogicalDriveLargerThanACreationOffersAsItIs)
{
    json controller = controllerWith(R"({"maxStripBlocks": 2048,
        "logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2]}]})",
                                     4);
    for (json& drive : controller["drives"])
        drive["blocks"] = 1172123568;
    CommandRunner tool(serverOf({controller}));
    const std::string capture = tool.capture("server.ini");
    ASSERT_THAT(capture, HasSubstr("\nSize= 1144648\n; SizeBlocks= 2344242176\n"));

    ASSERT_EQ(std::system(("cd '" + tool.path() + "' && " + documentedReconfigureRecipe()).c_str()), 0);
    const json before = tool.machine()["controllers"][0]["logicalDrives"];
    const Outcome unchanged = tool.apply(tool.read("change.ini"));
    EXPECT_TRUE(unchanged.isClean()) << unchanged;
    EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"], before);
}

TEST(Reconfigure, TheExampleGrowsTheServerThatAnotherOneBuilds)
{
    CommandRunner tool(example("blank.json"));
    ASSERT_TRUE(tool.apply(example("system-and-data.ini")).isClean());

    const Outcome outcome = tool.apply(example("grow.ini"));
    EXPECT_TRUE(outcome.isClean()) << outcome.errors;
    EXPECT_TRUE(shows(tool.capture(), "Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:5, 2I:1:6 / OnlineSpare= No"));
}

} // namespace
