// Action= Configure: what a script builds, what it is refused, and what becomes of the data that is there.

#include "common/checksum.h"
#include "tests/cli/apply_fixture.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::SizeIs;

namespace {

constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kSenseConfiguration = 0x50;
constexpr unsigned kIdentifyPhysicalDrive = 0x15;
constexpr unsigned kSenseCacheConfiguration = 0xC1;

/// What kArrayA and kArrayB build, with data on it. Drives 6 and 7 are free.
constexpr char kInUse[] = R"({"logicalDrives": [
    {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [7], "sizeMiB": 400000, "data": "first"},
    {"number": 2, "raid": "1", "dataDrives": [3, 4], "sizeMiB": 1020, "data": "second"}]})";

/// Drives 1 to 4 are SAS and grow smaller, 5 is a larger SATA drive, and 6 to 8 are SSDs.
json mixedController(const char* changes = "{}")
{
    json controller = controllerWith(changes);
    for (int index = 0; index < 4; ++index)
        controller["drives"][index]["blocks"] = 1048578048 - index * 2048000;
    controller["drives"][4].update({{"interface", "SATA"}, {"blocks", 2097154048}});
    for (int index = 5; index < 8; ++index)
        controller["drives"][index].update({{"interface", "SASSSD"}, {"blocks", 209717248}});
    return controller;
}

/// kInUse on mixedController, logical drive 1 cached by logical drive 3 on an SSD, with lines of that many blocks.
json cachedInUse(int lineBlocks = 128)
{
    json controller = mixedController(kInUse);
    controller["logicalDrives"].push_back({{"number", 3},
                                           {"dataDrives", {5}},
                                           {"sizeMiB", 20400},
                                           {"ssdCache", {{"primary", 1}, {"lineBlocks", lineBlocks}}}});
    return controller;
}

/// The same, logical drive 2 cached by logical drive 4 on an SSD array of its own: two cache arrays, more than a cache
/// volume is made beside.
json withTwoCacheArrays()
{
    json controller = cachedInUse();
    controller["logicalDrives"].push_back(
        {{"number", 4}, {"dataDrives", {6}}, {"sizeMiB", 20400}, {"ssdCache", {{"primary", 2}}}});
    return controller;
}

std::string twoControllersInUse()
{
    json second = controllerWith(kInUse);
    second["slot"] = 2;
    return serverOf({controllerWith(kInUse), second});
}

std::vector<std::string> dataOn(const CommandRunner& tool, int controller = 0)
{
    std::vector<std::string> data;
    for (const json& drive : tool.machine()["controllers"][controller].value("logicalDrives", json::array()))
        data.push_back(drive.value("data", ""));
    return data;
}

TEST(Configure, BuildsArraysWithTheirLogicalDrivesAndSpares)
{
    CommandRunner tool(serverOf({controllerWith()}));
    const Outcome outcome = tool.apply(script(kConfigure + kArrayA + kArrayB));

    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_TRUE(shows(tool.capture(), "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / OnlineSpare= 1I:1:8 / "
                                      "LogicalDrive= 1 / RAID= 5 / Size= 400000 / ; SizeBlocks= 819200000 / "
                                      "Sectors= 32 / StripSize= 256 / Caching= Enabled / "
                                      "Array= B / Drive= 1I:1:4, 1I:1:5 / OnlineSpare= No / "
                                      "LogicalDrive= 2 / RAID= 1 / Size= 996 / ; SizeBlocks= 2040000"));
}

struct Build {
    const char* name;
    json controller;
    std::string statements;
    std::string captured;
    std::vector<int> warnings = {};
    std::vector<int> errors = {};
};

void PrintTo(const Build& build, std::ostream* stream)
{
    *stream << build.name;
}

std::vector<Build> builds()
{
    const json blank = controllerWith();
    const json inUse = controllerWith(kInUse);
    const json mixed = mixedController();
    json ailing = controllerWith();
    ailing["drives"][6]["predictiveFailure"] = true;

    const std::string mirror = "Array= A / Drive= 1I:1:1, 1I:1:2 / ";
    const std::string volume = mirror + "LogicalDrive= 1 / ";
    const std::string mirrorC = "Array= C / Drive= 1I:1:6, 1I:1:7 / ";
    const std::string ssds = "Array= A / Drive= 1I:1:6, 1I:1:7 / ";
    const std::string cache = volume + "CachingArray= B / Drive= 1I:1:6, 1I:1:7 / "
                                       "CachingLogicalDrive= 2 / CachedLogicalDrive= 1 / ";
    return {
        {"CountTakesEqualDrivesLastFirst", blank, "Array= Next / Drive= 2 / LogicalDrive= Next",
         "Array= A / Drive= 1I:1:7, 1I:1:8 / LogicalDrive= 1 / RAID= 1 / Size= 512000"},
        {"CountTakesLargestOfType", mixed, "Array= A / Drive= 2 / DriveType= SAS / LogicalDrive= 1",
         "Drive= 1I:1:1, 1I:1:2"},
        {"StarGoesByLargestDrive", mixed, "Array= A / Drive= * / LogicalDrive= 1", "Drive= 1I:1:5 / RAID= 0"},
        {"StarLeavesSparesAndKeepsType", mixed,
         "Array= A / Drive= * / DriveType= SASSSD / OnlineSpare= 1 / LogicalDrive= 1",
         "Drive= 1I:1:7, 1I:1:8 / OnlineSpare= 1I:1:6"},
        {"StarLeavesNoSpareForYes",
         blank,
         "Array= A / Drive= * / OnlineSpare= Yes / LogicalDrive= 1",
         "OnlineSpare= No / RAID= 6",
         {},
         {2877}},
        {"LastDriveListCounts", blank, mirror + "Drive= 1I:1:3, 1I:1:4 / LogicalDrive= 1", "Drive= 1I:1:3, 1I:1:4"},
        {"Raid0PerDrive", mixed, "ArrayR0= 1I:1:1, 1I:1:2 / Array= C / Drive= 1I:1:3 / LogicalDrive= 3",
         "Array= A / Drive= 1I:1:1 / RAID= 0 / Array= B / Drive= 1I:1:2 / RAID= 0 / Array= C"},
        {"Raid0PerDriveOfAnyType", mixed, "ArrayR0= *", "Array= A / Drive= 1I:1:5 / Array= H / LogicalDrive= 8"},
        {"Raid0PerDriveIsCutToTheLimit",
         controllerWith(R"({"maxLogicalDrives": 2})"),
         "ArrayR0= 3",
         "Array= B / LogicalDrive= 2",
         {3105}},

        {"Raid1OnFourDrivesIsRaid10", blank, "Array= A / Drive= 4 / LogicalDrive= 1 / RAID= 1", "RAID= 10"},
        {"ParityGroups", controllerWith(R"({"features": {"raid50": true}})"),
         "Array= A / Drive= 6 / LogicalDrive= 1 / RAID= 50 / NPG= 2", "RAID= 50 / NumberOfParityGroups= 2"},
        {"TripleMirror", controllerWith(R"({"features": {"tripleMirror": true}})"),
         "Array= A / Drive= 3 / LogicalDrive= 1 / RAID= 1ADM", "RAID= 1ADM / Size= 512000"},
        {"Geometry", blank, volume + "Sectors= 63 / StripeSize= 64", "Sectors= 63 / StripSize= 64"},
        {"SizeBlocks", blank, volume + "SizeBlocks= 816000", "; SizeBlocks= 816000"},
        {"SizeEndsAtFirstNonDigit", blank, volume + "Size= 1020MB", "Size= 1020"},
        {"MaxMbr", blank, "Array= A / Drive= 8 / LogicalDrive= 1 / RAID= 0 / Size= MaxMBR", "Size= 2097152"},
        {"MaxTakesTheRest", inUse, "Array= A / LogicalDrive= 3 / RAID= 5 / Size= Max",
         "OnlineSpare= 1I:1:8 / LogicalDrive= 1 / LogicalDrive= 3 / Size= 624000"},
        {"RepeatOfOneSize", blank, mirror + "LogicalDrive= Next / Repeat= 3 / Size= 1020",
         "LogicalDrive= 1 / Size= 1020 / LogicalDrive= 3 / Size= 1020"},
        {"RepeatMaxSharesTheArray", controllerWith(R"({"maxLogicalDrives": 4})"),
         mirror + "LogicalDrive= Next / Repeat= Max", "LogicalDrive= 4 / Size= 127998"},
        {"RepeatDoesNotWrap",
         controllerWith(R"({"maxLogicalDrives": 4})"),
         volume + "Repeat= 65537 / Size= 1020",
         "LogicalDrive= 4",
         {4004, 4004}},
        {"RepeatZero", blank, mirror + "LogicalDrive= Next / Repeat= 0", "LogicalDrive= 1 / Size= 512000", {4004}},

        {"CachingOff", blank, volume + "Caching= Disable", "Caching= Disabled"},
        {"AcceleratorOffWithoutBypass", controllerWith(R"({"features": {"ioBypass": false}})"),
         volume + "Size= 1020 / ArrayAccelerator= Disable / LogicalDrive= 2", "Caching= Disabled / Caching= Enabled"},
        {"CachingWithoutCache",
         controllerWith(R"({"cache": {"present": false}})"),
         volume + "Caching= Enable",
         "LogicalDrive= 1",
         {4006}},
        {"BypassOn", mixed, ssds + "SSDFendrel= Enable / LogicalDrive= 1", "SSDFendrel= Enable"},
        {"BypassOffAndCachingOn", mixed, ssds + "SSDFendrel= Disable / LogicalDrive= 1 / Caching= Enable",
         "SSDFendrel= Disable / Caching= Enabled"},
        {"OptionsNotOffered",
         blank,
         volume + "RPI= Enable / SSDOPO= Enable / Encode= DestroyData",
         "LogicalDrive= 1",
         {4011, 4010, 4013}},
        {"VolatileKeysWithoutEncryption",
         blank,
         volume + "EncryptionVolatileKeys= Enable",
         "LogicalDrive= 1",
         {},
         {3001}},

        {"CacheOfDefaultSize", mixed, cache + "RAID= 1",
         "CachingArray= B / CachingLogicalDrive= 2 / CachedLogicalDrive= 1 / CacheWritePolicy= writeback / RAID= 1"},
        {"CacheRepeatedOnce", mixed, cache + "RAID= 1 / Repeat= 1", "CachingLogicalDrive= 2 / CachedLogicalDrive= 1"},
        {"CacheInBlocks", mixed, cache + "SizeBlocks= 40800000",
         "CachingLogicalDrive= 2 / CacheWritePolicy= writethrough / RAID= 0 / ; SizeBlocks= 40800000"},

        {"SpareCountSkipsUnsuitableDrives", mixed, ssds + "OnlineSpare= Yes / LogicalDrive= 1", "OnlineSpare= 1I:1:8"},
        {"SpareCountSharesADedicatedSpare", inUse, mirrorC + "OnlineSpare= 1 / LogicalDrive= 3",
         "OnlineSpare= 1I:1:8 / Array= C / OnlineSpare= 1I:1:8"},
        {"SharedSpareCountsOnce", controllerWith("{}", 7),
         mirror + "OnlineSpare= 1I:1:7 / LogicalDrive= 1 / Array= B / Drive= 1I:1:3, 1I:1:4 / OnlineSpare= 1 / "
                  "LogicalDrive= 2 / Array= C / Drive= 1I:1:5, 1I:1:6 / OnlineSpare= * / LogicalDrive= 3",
         "Array= C / OnlineSpare= 1I:1:7"},
        {"SpareStar", controllerWith("{}", 4), mirror + "OnlineSpare= * / LogicalDrive= 1",
         "OnlineSpare= 1I:1:3, 1I:1:4"},
        {"SpareIsNotTakenAsDataDrive", controllerWith("{}", 5),
         mirror + "OnlineSpare= 1I:1:5 / LogicalDrive= 1 / Array= B / Drive= * / LogicalDrive= 2",
         "OnlineSpare= 1I:1:5 / Drive= 1I:1:3, 1I:1:4"},
        {"AutoReplace", blank, mirror + "OnlineSpare= 1I:1:3 / OnlineSpareMode= AutoReplace / LogicalDrive= 1",
         "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:3"},
        {"ModeAloneKeepsTheSpares", inUse, "Array= A / OnlineSpareMode= AutoReplace",
         "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:8"},
        {"DedicatedSpareIsNotTakenForAutoReplace",
         inUse,
         mirrorC + "OnlineSpare= 1I:1:8 / OnlineSpareMode= AutoReplace / LogicalDrive= 3",
         "OnlineSpare= 1I:1:8 / Array= C / OnlineSpare= No",
         {},
         {2833}},
        {"UnhealthySpareIsNamed",
         ailing,
         mirror + "OnlineSpare= 1I:1:7, 1I:1:8 / LogicalDrive= 1",
         "OnlineSpare= 1I:1:8",
         {2833}},
        {"RunGoesOnAfterAFailedSpare",
         inUse,
         "Array= C / Drive= 1I:1:6, 1I:1:7 / OnlineSpare= 1I:1:4 / LogicalDrive= 3 / Array= B / LogicalDrive= 4",
         "Array= B / LogicalDrive= 4 / Array= C / OnlineSpare= No",
         {},
         {2833}},
        {"PredictiveActivationGivesRaid0ASpare", blank,
         "PredictiveSpareActivation= Enable / " + mirror + "OnlineSpare= 1I:1:3 / LogicalDrive= 1 / RAID= 0",
         "PredictiveSpareActivation= Enable / OnlineSpare= 1I:1:3"},
    };
}

class Builds : public testing::TestWithParam<Build> {};

TEST_P(Builds, WhatTheScriptSays)
{
    const Build& build = GetParam();
    CommandRunner tool(serverOf({build.controller}));
    const Outcome outcome = tool.apply(script(kConfigure + build.statements));

    EXPECT_EQ(outcome.errorCodes(), build.errors) << outcome.errors;
    EXPECT_EQ(outcome.warningCodes(), build.warnings) << outcome.errors;
    EXPECT_TRUE(shows(captureAsRead(tool), build.captured));
}

INSTANTIATE_TEST_SUITE_P(Configure, Builds, testing::ValuesIn(builds()), testing::PrintToStringParamName());

TEST(Configure, RefusesWithoutWritingAnything)
{
    const std::string array = "Array= C / Drive= 1I:1:6, 1I:1:7 / ";
    const std::string volume = array + "LogicalDrive= 3 / ";
    const struct {
        std::string statements;
        int code;
        std::string ending;
    } refusals[] = {
        {"Array=", 2826, "specified"},
        {"Array= A1", 2825, ", requested Array ID: \"A1\" is invalid."},
        {"Array= D / Drive= 1", 2827, ", requested Array ID: D"},
        {"Array= A / OnlineSpare= No", 2828, ", requested Array ID: A"},
        {"Array= C", 3019, "specified"},
        {"Array= C / Drive= 1I:1:1", 2829, ", Disk Selection Error:  Drive \"1I:1:1\" is not valid."},
        {"Array= C / Drive= 1I:1:8", 2829, " Drive \"1I:1:8\" is not valid."},
        {"Array= C / Drive= 1:6", 2829, " Drive ID: \"1:6\" is invalid"},
        {"Array= C / Drive= 1I:1:6, 1I:1:6", 2829, "Error: Duplicate drive"},
        {"Array= C / Drive= 1I:1:6 / DriveType= SATA", 2829, "invalid drive type, drive: 1I:1:6"},
        {"Array= C / Drive= 18446744073709551617", 2829, " Too many disks requested"},
        {"Array= C / Drive= 1 / DriveType= SATA", 2829, " Not enough drives of the specified type are available"},
        {"Array= C / Drive= 0", 2829, ", no applicable physical disks found."},
        {"Array= C / Drive= * / OnlineSpare= 2", 2833, "Invalid Spare"},
        {"CachingArray= C / Drive= 1I:1:6", 2886, "."},
        {"ArrayR0= 1I:1:6, 1I:1:4", 3105, " Drive \"1I:1:4\" is not valid."},
        {"ArrayR0= 1I:1:6 / LogicalDrive= 3", 3029, " Line Number 5, \"LOGICALDRIVE = 3\""},
        {"ArrayR0= 1I:1:6 / SSDFendrel= Enable", 3029, " Line Number 5, \"SSDFENDREL = Enable\""},
        {"RAID= 1 / " + volume, 3029, " Line Number 4, \"RAID = 1\""},
        {"Array= A / LogicalDrive= 1", 2837, ", requested Logical Drive = 1"},
        {array + "LogicalDrive= 4", 2836, "consecutive."},
        {volume + "RAID= 5", 2842, ", Volume: 3, Requested: RAID5"},
        {volume + "NumberOfParityGroups= 2", 3006, ", Volume: 3, Requested: 2"},
        {volume + "StripSize= 1024", 2844, ", Volume: 3, Requested: 1024"},
        {volume + "Size= 100 / SizeBlocks= 204800", 3012, ", SIZE and SIZEBLOCKS were both found."},
        {volume + "Size= 512001", 2843, " Volume: 3, Requested: 512001 MB, Min: 16 MB, Max: 512000 MB"},
        // The least size is four cylinders of 255 heads and 32 sectors, 32640 blocks, which 15 MB do not reach.
        {volume + "Size= 15", 2843, " Volume: 3, Requested: 15 MB, Min: 16 MB, Max: 512000 MB"},
        {volume + "Size= 0", 2843, "Max: 512000 MB"},
        {volume + "Size= 9007199254742012", 2843, "Requested: \"SIZE=9007199254742012\", Min: 16 MB, Max: 512000 MB"},
        {volume + "Size= 300000 / Repeat= 2", 2843, "Max: 512000 MB"},
        // A size that does not begin with a number of megabytes is not read as 0 or as the most that a size holds.
        {volume + "Size= abc", 2843, " Volume: 3, Requested: \"SIZE=ABC\", Min: 16 MB, Max: 512000 MB"},
        {volume + "Size= -1000", 2843, "Requested: \"SIZE=-1000\", Min: 16 MB, Max: 512000 MB"},
        {volume + "Plaintext= Yes", 3049, ". Login is required to create plaintext volumes."},
        {volume + "EncryptionRekeyVolume= Yes", 2834, "Invalid Logical Drive"},
        {array + "CachingLogicalDrive= 3 / RAID= 5 / CacheWritePolicy= WriteThrough", 3106, "RAID 5 cache volumes."},
        {"Array= A / CachingLogicalDrive= 3 / CachedLogicalDrive= 2", 2885, ""},
    };
    CommandRunner tool(serverOf({controllerWith(kInUse)}));
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.statements);
        const Outcome outcome = tool.apply(script(kConfigure + refusal.statements));

        EXPECT_THAT(outcome.errorCodes(), ElementsAre(refusal.code));
        EXPECT_EQ(outcome.status, statusOf(refusal.code));
        EXPECT_THAT(outcome.errors, HasSubstr(refusal.ending + "\tController: "));
        EXPECT_THAT(outcome.errors, testing::EndsWith(", SLOT 1\n"));
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }
}

/// A restripe lays the data of its array out anew across the free space, so a new logical drive waits for its end; the
/// array beside it takes one. A rebuild or a change of keys rewrites each logical drive where it lies, and the array
/// still takes one.
TEST(Configure, AddsNoLogicalDriveToAnArrayThatIsRestriped)
{
    const struct {
        const char* name;
        int status;
        bool isRefused;
    } cases[] = {
        {"expanding", 10, true}, {"queued for expansion", 12, true}, {"rebuilding", 5, false}, {"rekeying", 23, false},
        {"encoding", 22, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json controller = controllerWith(kInUse);
        controller["logicalDrives"][0].update({{"status", row.status}, {"progress", {{"blocksLeft", 100000}}}});
        CommandRunner tool(serverOf({controller}));

        const Outcome onIt = tool.apply(script(kConfigure + "Array= A / LogicalDrive= 3 / Size= 1000"));
        if (row.isRefused) {
            EXPECT_THAT(onIt.errorCodes(), ElementsAre(2838)) << onIt;
            EXPECT_THAT(onIt.errors,
                        HasSubstr("Cannot create Logical Drive. The array is transforming.\tController: "));
            EXPECT_THAT(onIt.writes(), IsEmpty());
        } else {
            EXPECT_TRUE(onIt.isClean()) << onIt;
        }

        const Outcome beside = tool.apply(script(kConfigure + "Array= B / LogicalDrive= Next / Size= 1000"));
        EXPECT_TRUE(beside.isClean()) << beside;
        EXPECT_EQ(dataOn(tool).size(), row.isRefused ? 3U : 4U);
    }
}

TEST(Configure, AnArrayWithoutALogicalDriveIsNotWritten)
{
    const Outcome outcome =
        CommandRunner(serverOf({controllerWith()})).apply(script(kConfigure + "Array= A / Drive= 2"));

    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

TEST(Configure, InitialisationOptionsReachTheFirmware)
{
    const auto stored = [](const std::string& statements) {
        CommandRunner tool(serverOf({mixedController()}));
        const Outcome outcome = tool.apply(script(kConfigure + "Array= A / Drive= 3 / " + statements));
        EXPECT_TRUE(outcome.isClean()) << outcome;
        return tool.machine()["controllers"][0]["logicalDrives"][0]["config"].value("parityInitialization", 0);
    };
    const std::string onDisks = "DriveType= SAS / LogicalDrive= 1 / RAID= 5 / ";
    const std::string onSsds = "DriveType= SASSSD / LogicalDrive= 1 / RAID= 5 / ";

    EXPECT_NE(stored(onDisks + "RPI= Enable"), 0);
    EXPECT_EQ(stored(onDisks + "RPI= Disable"), 0);
    EXPECT_NE(stored(onSsds + "SSDOPO= Enable"), stored(onSsds + "SSDOverProvisioningOptimization= Disable"));
}

TEST(Configure, BootStatementsGoToTheFirstLogicalDriveReallyCreated)
{
    // The script must say 2, but the new logical drives become 1 and 3.
    CommandRunner tool(serverOf({controllerWith(R"({"logicalDrives": [{"number": 2, "dataDrives": [0]}]})")}));
    const Outcome outcome = tool.apply(script(kConfigure + "Array= Next / Drive= 1 / LogicalDrive= 2 / Repeat= 2 / "
                                                           "SetBootVolumePrimary= Yes / SetBootVolumeSecondary= Yes"));
    EXPECT_EQ(outcome.status, 0) << outcome;

    const std::string id = tool.machine()["controllers"][0]["parameters"]["primaryBootVolume"];
    EXPECT_TRUE(shows(captureAsRead(tool), "BootVolumeSecondary= " + id +
                                               " / LogicalDrive= 1 / ; VolumeUniqueID= " + id + " / LogicalDrive= 3"));
}

TEST(Configure, RightPhysOutlastTheDefaultsOfTheFirstLogicalDrive)
{
    const auto parametersAfter = [](const std::string& statements) {
        CommandRunner tool(serverOf({controllerWith()}));
        EXPECT_EQ(tool.apply(script(statements)).status, 0);
        return tool.machine()["controllers"][0]["parameters"];
    };
    for (const std::string& header : {kConfigure, kAutomatic})
        EXPECT_NE(parametersAfter(header + "RightPhys= Enable / ArrayR0= 1"), parametersAfter(header + "ArrayR0= 1"));
}

TEST(Configure, AFailedSectionEndsTheRunEvenIfTheSpareModeIsThenSet)
{
    CommandRunner tool(serverOf({controllerWith(kInUse), controllerWith(R"({"slot": 2})")}));
    const Outcome outcome = tool.apply(script(kConfigure + "PredictiveSpareActivation= Disable / Array= B / "
                                                           "LogicalDrive= 3 / RAID= 6 / Array= A / LogicalDrive= 3 / "
                                                           "Controller= Slot 2 / ArrayR0= 1"));

    EXPECT_THAT(outcome.errorCodes(), ElementsAre(2842));
    EXPECT_THAT(dataOn(tool, 0), ElementsAre("first", "second"));
    EXPECT_THAT(dataOn(tool, 1), IsEmpty());
}

/// With predictive spare activation on, an array of roaming spares may hold a RAID 0 logical drive, and then the
/// controller refuses to change the mode. A statement that names the mode it has asks for no change: the arrays after
/// such an array, the settings of the block, a reconfigure and the capture on a blank twin all go on. Turning the mode
/// off is still refused.
TEST(Configure, TheSpareActivationModeThatTheControllerHasIsNoChange)
{
    const std::string roamingRaid0 = "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / "
                                     "OnlineSpare= 1I:1:3 / LogicalDrive= 1 / RAID= 0 / Size= 1020 / ";
    const std::string statements = "PredictiveSpareActivation= Enable / RebuildPriority= Low / " + roamingRaid0 +
                                   "Array= B / Drive= 1I:1:4, 1I:1:5 / LogicalDrive= 2 / RAID= 1 / Size= 1020";
    CommandRunner tool(serverOf({controllerWith()}));
    const Outcome built = tool.apply(script(kConfigure + statements));
    EXPECT_TRUE(built.isClean()) << built;
    const std::string capture = tool.capture();
    EXPECT_TRUE(shows(capture, "RebuildPriority= Low / PredictiveSpareActivation= Enable / Array= A / "
                               "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:3 / Array= B"))
        << capture;

    const std::string reconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";
    const Outcome kept =
        tool.apply(script(reconfigure + "PredictiveSpareActivation= Enable / RebuildPriority= Medium"));
    EXPECT_TRUE(kept.isClean()) << kept;
    EXPECT_TRUE(shows(tool.capture(), "RebuildPriority= Medium / PredictiveSpareActivation= Enable"));

    const Outcome turnedOff = tool.apply(script(reconfigure + "PredictiveSpareActivation= Disable"));
    EXPECT_THAT(turnedOff.errorCodes(), ElementsAre(3107)) << turnedOff;
    EXPECT_THAT(turnedOff.writes(), IsEmpty()) << turnedOff;

    CommandRunner twin(serverOf({controllerWith()}));
    const Outcome onTwin = twin.apply(capture);
    EXPECT_TRUE(onTwin.isClean()) << onTwin;
    EXPECT_EQ(comparable(twin.capture()), comparable(capture));
}

/// The controller's first logical drive brings legacy spare activation back, in which an array of roaming spares takes
/// no RAID 0 logical drive. With predictive activation asked for, the logical drives after the first are made in that
/// mode: the script builds, and so does its capture, on a blank twin and with -reset.
TEST(Configure, ARaid0LogicalDriveAfterTheFirstJoinsAnArrayOfRoamingSpares)
{
    const std::string array = "PredictiveSpareActivation= Enable / Array= A / Drive= 1I:1:1, 1I:1:2 / "
                              "OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:3 / ";
    for (const char* firstRaid : {"1", "0"}) {
        SCOPED_TRACE(std::string("first logical drive RAID ") + firstRaid);
        const std::string statements =
            array + "LogicalDrive= 1 / RAID= " + firstRaid + " / Size= 1020 / LogicalDrive= 2 / RAID= 0 / Size= 1020";
        CommandRunner tool(serverOf({controllerWith()}));
        const Outcome built = tool.apply(script(kConfigure + statements));
        EXPECT_TRUE(built.isClean()) << built;
        const std::string capture = tool.capture();
        EXPECT_TRUE(shows(capture, "OnlineSpare= 1I:1:3 / LogicalDrive= 1 / LogicalDrive= 2 / RAID= 0")) << capture;

        CommandRunner twin(serverOf({controllerWith()}));
        const Outcome onTwin = twin.apply(capture);
        EXPECT_TRUE(onTwin.isClean()) << onTwin;
        EXPECT_EQ(comparable(twin.capture()), comparable(capture));

        const Outcome reset = tool.apply(capture, {"-reset"});
        EXPECT_TRUE(reset.isClean()) << reset;
        EXPECT_EQ(comparable(tool.capture()), comparable(capture));
    }
}

TEST(Configure, ARefusedClearEndsTheRunButResetForcesIt)
{
    json controller = controllerWith(kInUse);
    controller["logicalDrives"][0]["mounted"] = true;
    CommandRunner tool(serverOf({controller}));
    const std::string newArray = "Array= Next / Drive= 1I:1:6 / LogicalDrive= Next";

    const Outcome refused = tool.apply(script(kConfigure + "ClearConfigurationWithDataLoss= Yes / " + newArray));
    EXPECT_EQ(refused.status, 186);
    EXPECT_THAT(refused.writes(), IsEmpty());

    // The second block must not clear what the first has built.
    const Outcome forced =
        tool.apply(script(kConfigure + newArray + " / Controller= First / ArrayR0= 1I:1:1"), {"-reset"});
    EXPECT_TRUE(forced.isClean()) << forced;
    EXPECT_THAT(dataOn(tool), ElementsAre("", ""));
    EXPECT_TRUE(shows(tool.capture(), "Array= A / Drive= 1I:1:6 / Array= B / Drive= 1I:1:1"));
}

// A clearing whose command fails is named in the words that asked for it, the statement or -reset, and beside the
// controller that it was to clear: the automatic configuration names no controller beside its errors, so its detail
// does.
TEST(Configure, AFailedClearingIsNamedAsTheUserAskedForIt)
{
    const struct {
        const char* name;
        std::string script;
        Arguments options;
        std::string error;
    } cases[] = {
        {"Statement",
         script(kConfigure + "ClearConfigurationWithDataLoss= Yes"),
         {},
         "ERROR: (3002) Command Failed. Clear Configuration Failed, command \"CLEARCONFIGURATIONWITHDATALOSS= Yes\", "
         "line 4.\tController: Korvane Q603, SLOT 1\n"},
        {"Reset",
         script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1"),
         {"-reset"},
         "ERROR: (3002) Command Failed. Clear Configuration Failed, command \"-reset\".\tController: Korvane Q603, "
         "SLOT 1\n"},
        {"ResetAutomatic",
         example("automatic.ini"),
         {"-reset"},
         "ERROR: (3002) Command Failed. Clear Configuration Failed, command \"-reset\" on the controller in SLOT 1.\n"},
    };
    const std::string server = example("configured.json");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(server);
        const Outcome whole = tool.apply(row.script, row.options);
        ASSERT_EQ(whole.status, 0) << whole;
        ASSERT_THAT(whole.writes(), Not(IsEmpty())) << whole;

        tool.setMachine(server);
        const Outcome failed = tool.failingCommand(whole.writes().front().number).apply(row.script, row.options);
        EXPECT_EQ(failed.errors, row.error) << failed;
        EXPECT_THAT(tool.machine()["controllers"][0]["logicalDrives"], SizeIs(3));
    }
}

/// A -reset of the statements on the tool's server ends as their apply to the blank twin ends, with that error, and
/// before anything is written.
/// Gives the outcome of the refused run.
Outcome expectRefusedAsOnTheTwin(CommandRunner& tool, const std::string& blank, const std::string& statements,
                                 int error)
{
    const Outcome outcome = tool.apply(script(kConfigure + statements), {"-reset"});
    const Outcome onTwin = CommandRunner(blank).apply(script(kConfigure + statements));

    EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
    EXPECT_THAT(outcome.errorCodes(), Contains(error)) << outcome;
    EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
    return outcome;
}

/// The clearing of -reset cannot be taken back, so a script that could not be built after it is refused before it,
/// with the error that the configure gives on a blank twin: there, array A and logical drive 1 come first, and every
/// drive of the controller is free, each for one array. Slot 1 takes three drives to an array, slot 2 two logical
/// drives in all, and its drives 6 to 8 are SSDs; slot 3 is in HBA mode.
TEST(Reset, RefusesBeforeClearingAScriptThatTheClearedControllerCannotTake)
{
    const std::string second = "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Controller= Slot 2 / ";
    const struct {
        const char* name;
        std::string statements;
        int error;
    } cases[] = {
        {"a logical drive numbered as the controller numbers it now", "Array= A / Drive= 1I:1:6 / LogicalDrive= 3",
         2836},
        {"logical drives out of order", "Array= A / Drive= 1I:1:1 / LogicalDrive= 2 / LogicalDrive= 1", 2836},
        {"an array lettered as the controller letters it now", "Array= C / Drive= 1I:1:6 / LogicalDrive= 1", 2827},
        {"an array of the controller as it is now", "Array= B / LogicalDrive= 1", 2827},
        {"a logical drive that an earlier section has made",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Array= B / Drive= 1I:1:2 / LogicalDrive= 1", 2836},
        {"a drive that the controller does not have", "Array= A / Drive= 1I:1:9 / LogicalDrive= 1", 2829},
        {"a drive that an earlier array takes",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / Array= B / Drive= 1I:1:2 / LogicalDrive= 2", 2829},
        {"a drive that an earlier array takes as its spare",
         "Array= A / Drive= 1I:1:1, 1I:1:3 / OnlineSpare= 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Array= B / "
         "Drive= 1I:1:2 / LogicalDrive= 2",
         2829},
        {"more drives than the controller has", "Array= A / Drive= 9 / LogicalDrive= 1", 2829},
        {"more drives than an array may have", "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4 / LogicalDrive= 1",
         2829},
        {"more drives than one-drive arrays leave", "ArrayR0= 8 / Array= I / Drive= 1 / LogicalDrive= 9", 2829},
        {"a one-drive array of a drive that an earlier array takes",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / ArrayR0= 1I:1:1", 3105},
        {"a later block for the controller numbered as if the first were not there",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Controller= Slot 1 / Array= A / LogicalDrive= 1", 2837},
        {"a second controller that cannot take its part", second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 2", 2836},
        {"more arrays than the controller holds",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Array= B / Drive= 1I:1:2 / LogicalDrive= 2 / "
                  "Array= C / Drive= 1I:1:3 / LogicalDrive= 3",
         2829},
        {"more logical drives than the controller holds",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 1000 / Repeat= 2 / LogicalDrive= 3", 2838},
        // A repeat that asks for more than the room is cut to the controller's most, and all of them are refused at
        // once beside the one that is made already.
        {"a repeat of more logical drives than the controller holds beside those before it",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 1000 / LogicalDrive= 2 / Size= 1000 / Repeat= 9",
         2838},
        {"a cache for a logical drive that the script does not make",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / "
                  "CachingLogicalDrive= 2 / CachedLogicalDrive= 3",
         2885},
        {"a caching array of drives that are not SSDs",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / CachingArray= B / Drive= 1I:1:2, 1I:1:3 / "
         "CachingLogicalDrive= 2 / CachedLogicalDrive= 1",
         2886},
        {"a second caching array",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / CachingArray= B / Drive= 1I:1:6 / CachingArray= C / "
                  "Drive= 1I:1:7 / CachingLogicalDrive= 2 / CachedLogicalDrive= 1",
         2886},
        {"a RAID level that the drives of a later array cannot carry",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Array= B / Drive= 1I:1:2, 1I:1:3 / LogicalDrive= 2 / RAID= 5",
         2842},
        {"logical drives larger together than their drives",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 300000 / Repeat= 2", 2843},
        {"a strip size beyond the controller's",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / StripSize= 512", 2844},
        // A later logical drive of an array has the room that the earlier ones leave, as the controller reports
        // their extents.
        {"a later logical drive of an array at a RAID level that its drives cannot carry",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1000 / LogicalDrive= 2 / RAID= 5", 2842},
        {"a later logical drive where an earlier one has taken all the room",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / LogicalDrive= 2 / RAID= 1", 2838},
        {"a later logical drive larger than the room that the earlier one leaves",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / SizeBlocks= 819200999 / "
         "StripSize= 16 / LogicalDrive= 2 / RAID= 0 / Size= 1000000",
         2843},
        {"a logical drive behind repeated ones that leave too little room",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / RAID= 0 / Size= 200000 / Repeat= 2 / LogicalDrive= 3 / "
         "Size= 200000",
         2843},
        {"an array that the script selects again, after another one",
         "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 500000 / Array= B / Drive= 1I:1:2 / LogicalDrive= 2 / "
         "Array= A / LogicalDrive= 3 / Size= 20000",
         2843},
        {"a logical drive on a one-drive array that its RAID 0 logical drive fills",
         "ArrayR0= 1I:1:1, 1I:1:2 / Array= B / LogicalDrive= 3 / Size= 1000", 2838},
        {"repeated logical drives that share the room but do not all fit behind each other",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= Next / RAID= 5 / Size= MAX / Repeat= 3", 2838},
        {"a controller in HBA mode",
         "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Controller= Slot 3 / Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
         2829},
        // The twin warns of the options that the creation of each earlier logical drive does not offer: rapid parity
        // initialisation for a mirror, the SSDs' provisioning for disks and for any but an array's first.
        {"options that earlier logical drives are not offered",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1000 / RPI= Enable / SSDOPO= Enable / "
         "Array= B / Drive= 1I:1:9 / LogicalDrive= 2",
         2829},
        {"the provisioning of the SSDs for a later logical drive of their array",
         second + "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Size= 1000 / SSDOPO= Enable / LogicalDrive= 2 / "
                  "Size= 1000 / SSDOPO= Enable / Array= B / Drive= 1I:1:9 / LogicalDrive= 3",
         2829},
        // The controller section comes first, and what it sets holds for the arrays after it.
        {"a logical drive on a controller that its section sets to HBA mode",
         "HbaMode= Yes / Array= A / Drive= 1I:1:6 / LogicalDrive= 1", 2838},
        {"one-drive arrays on a controller that its section sets to HBA mode", "HbaMode= Yes / ArrayR0= 1I:1:1", 3105},
        // Read again after the mode, the controller refuses each new array for it.
        {"an array on a controller that its section sets to HBA mode and then reads again",
         "HbaMode= Yes / PredictiveSpareActivation= Disable / Array= A / Drive= 1I:1:6 / LogicalDrive= 1", 2829},
        {"one-drive arrays after RightPhys on a controller that its section sets to HBA mode",
         "HbaMode= Yes / RightPhys= Enable / ArrayR0= 1I:1:1", 3105},
        // The run goes on after the controller refuses the command that creates one-drive arrays.
        {"a setting after one-drive arrays that the controller refuses",
         "HbaMode= Yes / ArrayR0= 1I:1:1 / ReadCache= 35", 3001},
        {"an array in the block after one that sets the controller to HBA mode",
         "HbaMode= Yes / Controller= Slot 1 / Array= A / Drive= 1I:1:6 / LogicalDrive= 1", 2829},
        {"a first encryption set-up that lacks its values, before an HBA mode that needs encryption off",
         "Encryption= Disable / HbaMode= Yes / Array= A / Drive= 1I:1:6 / LogicalDrive= 1", 3051},
        {"a firmware file that is not there, which the run would report after building all",
         "Firmware= no-such-image.bin / Array= A / Drive= 1I:1:6 / LogicalDrive= 1", 3032},
        // A later block for the controller finds the logical drives that the earlier ones make.
        {"an HBA mode in a later block, which the logical drives of the earlier ones are in the way of",
         "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Controller= Slot 1 / HbaMode= Yes", 3002},
        {"a firmware file that is not there, in a later block",
         "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Controller= Slot 1 / Firmware= no-such-image.bin", 3032},
        // The twin warns that the bypass mode is refused as the section sets it and as each creation sets it again.
        {"the SSD bypass mode of an array of disks",
         "Array= A / Drive= 1I:1:1 / SSDFendrel= Enable / LogicalDrive= 1 / Size= 1000 / LogicalDrive= 2 / "
         "Array= B / Drive= 1I:1:9 / LogicalDrive= 3",
         2829},
        {"the SSD bypass mode of a caching array",
         second + "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 1000 / CachingArray= B / Drive= 1I:1:7 / "
                  "SSDFendrel= Enable / CachingLogicalDrive= 2 / CachedLogicalDrive= 1",
         2885},
    };
    const auto serverWith = [](const char* logicalDrives) {
        json limited = controllerWith(logicalDrives);
        limited["maxDrivesPerArray"] = 3;
        json other = mixedController(logicalDrives);
        other.update({{"slot", 2}, {"maxLogicalDrives", 2}});
        json inHbaMode = controllerWith();
        inHbaMode.update({{"slot", 3}, {"hbaMode", true}});
        return serverOf({limited, other, inHbaMode});
    };
    const std::string inUse = serverWith(kInUse);
    const std::string blank = serverWith("{}");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(inUse);
        expectRefusedAsOnTheTwin(tool, blank, row.statements, row.error);
        EXPECT_THAT(dataOn(tool, 0), ElementsAre("first", "second"));
        EXPECT_THAT(dataOn(tool, 1), ElementsAre("first", "second"));
    }
}

/// Where the controller initialises parity rapidly for the first logical drive of an array alone, whether it offers
/// that turns on the array's drives too: a -reset refused for a later array warns of it as the twin does, and only
/// there. Drive 2 cannot have its parity initialised rapidly.
TEST(Reset, WarnsOfRapidParityAsTheDrivesOfANewArrayOfferIt)
{
    const auto serverWith = [](const char* logicalDrives) {
        json controller = controllerWith(logicalDrives);
        controller["features"]["enhancedParityInitialization"] = false;
        controller["drives"][1]["rapidParityCapable"] = false;
        return serverOf({controller});
    };
    const std::string later = " / RPI= Enable / Array= C / Drive= 1I:1:9 / LogicalDrive= 3";
    const struct {
        std::string statements;
        std::vector<int> warnings;
    } cases[] = {
        {"Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 1000" + later, {4010}},
        {"Array= A / Drive= 1I:1:1, 1I:1:3, 1I:1:4 / LogicalDrive= 1 / RAID= 5 / Size= 1000" + later, {}},
        {"Array= A / Drive= 1I:1:3, 1I:1:4 / LogicalDrive= 1 / RAID= 1 / Size= 1000" + later, {4010}},
    };
    const std::string blank = serverWith("{}");
    for (const auto& [statements, warnings] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverWith(kInUse));
        expectRefusedAsOnTheTwin(tool, blank, statements, 2827);
        EXPECT_EQ(CommandRunner(blank).apply(script(kConfigure + statements)).warningCodes(), warnings);
    }
}

/// The flash reads its image file before it sends any of it, so a file that holds no image (an empty one, a directory)
/// fails the flash as a missing one does, once the run has built all: -reset refuses it before it clears, with the
/// flash's own error.
TEST(Reset, RefusesBeforeClearingAFirmwareFileThatHoldsNoImage)
{
    const std::string blank = serverOf({controllerWith()});
    for (const bool isDirectory : {false, true}) {
        SCOPED_TRACE(isDirectory ? "a directory" : "an empty file");
        CommandRunner tool(serverOf({controllerWith(kInUse)}));
        const std::string image = isDirectory ? tool.path("images") : tool.write("empty.bin", "");
        if (isDirectory)
            std::filesystem::create_directory(image);
        expectRefusedAsOnTheTwin(tool, blank, "Firmware= " + image + " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
                                 3032);
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }
}

/// What the cleared controller can take, -reset builds as before: the numbering counts what the script has made,
/// NEXT takes what comes next, and an array that has run out of room for drives is no array that the script names.
TEST(Reset, BuildsWhatTheClearedControllerCanTake)
{
    const std::string cases[] = {
        "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1000 / LogicalDrive= 2 / RAID= 0 / "
        "Size= 1000 / Array= B / Drive= 1I:1:6, 1I:1:7 / OnlineSpare= 1I:1:8 / LogicalDrive= 3 / Array= A / "
        "LogicalDrive= 4 / "
        "RAID= 0 / Size= 1000",
        "Array= Next / Drive= 2 / LogicalDrive= Next / Repeat= 2 / Size= 1000 / Array= Next / Drive= * / "
        "LogicalDrive= 3",
        "ArrayR0= 1I:1:1, 1I:1:2 / Array= C / Drive= 1I:1:8 / LogicalDrive= 3",
        kArrayA + kArrayB,
        // A count of spares shares the dedicated spare of an earlier array before it takes a free drive, the drives
        // that the controller holds now are free after the clearing, and "*" takes what is left.
        "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 1 / Array= B / "
        "Drive= 1I:1:3, 1I:1:4 / OnlineSpare= 1 / LogicalDrive= 2 / RAID= 1 / Array= C / Drive= 1I:1:5, 1I:1:6 / "
        "LogicalDrive= 3 / RAID= 1",
        "Array= A / Drive= 1I:1:1, 1I:1:8 / OnlineSpare= 1I:1:4 / LogicalDrive= 1 / RAID= 1 / Array= B / Drive= 2 / "
        "OnlineSpare= * / LogicalDrive= 2 / RAID= 1",
        // A mirror of four drives is RAID 1+0, and each size is whole drives' worth.
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4 / LogicalDrive= 1 / RAID= 1 / StripSize= 256 / Sectors= 63 / "
        "Size= MAX / Array= B / Drive= 1I:1:5 / LogicalDrive= Next / Size= 250000 / Repeat= 2",
        // Later logical drives take what the earlier ones leave, whatever their levels and strips.
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / SizeBlocks= 819200999 / "
        "StripSize= 16 / LogicalDrive= 2 / RAID= 0 / SizeBlocks= 1000001 / StripSize= 256 / LogicalDrive= Next / "
        "RAID= 5 / Size= 100000 / Repeat= 3 / LogicalDrive= 6 / RAID= 5 / Sectors= 63 / Size= MAX",
        "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 400000 / Array= B / Drive= 1I:1:2, 1I:1:3 / "
        "LogicalDrive= 2 / RAID= 1 / Size= 1000 / Array= A / LogicalDrive= 3 / Size= MAX / Array= B / "
        "LogicalDrive= 4 / RAID= 0",
        // The spares of a logical drive of the default level are judged by the level that its creation settles on.
        "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:3 / LogicalDrive= 1 / Array= B / Drive= 1I:1:4, 1I:1:5, "
        "1I:1:6 / OnlineSpare= 1 / LogicalDrive= 2",
        // The cleared controller takes the HBA mode, and leaving it off makes nothing impossible; the flash is
        // judged by the file that it names.
        "HbaMode= Yes",
        "HbaMode= No / Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
        "Firmware= fw.bin / Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
        // A later block's own clearing removes the logical drives of the earlier ones before its HBA mode, and no
        // block after it finds them.
        "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Controller= Slot 1 / ClearConfigurationWithDataLoss= Yes / "
        "HbaMode= Yes",
        "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Controller= Slot 1 / ClearConfigurationWithDataLoss= Yes / "
        "Controller= Slot 1 / HbaMode= Yes",
    };
    for (const std::string& statements : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({controllerWith(kInUse)}));
        tool.write("fw.bin", std::string(40000, 'F'));
        const Outcome outcome = tool.apply(script(kConfigure + statements), {"-reset"});

        // What a flash says of the reboot that it needs is all.
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_THAT(outcome.errorCodes(), IsEmpty()) << outcome;
        EXPECT_THAT(outcome.warningCodes(), testing::Each(4005)) << outcome;
        EXPECT_THAT(dataOn(tool), Not(Contains("first")));
    }
}

/// A later block's clearing of the configuration takes away what the blocks before it made, so -reset judges the
/// sections after it on a blank controller, as its own clearing leaves it: each case ends as on the blank twin, a
/// refusal before anything is written. A clearing that clears nothing (`No`) keeps them, and one in the first block,
/// which the controller's logical drives in use would refuse, finds nothing after the clearing of -reset.
TEST(Reset, JudgesWhatFollowsALaterClearingOnTheControllerAsItLeavesIt)
{
    const std::string first = "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Controller= Slot 1 / ";
    const struct {
        const char* name;
        std::string statements;
        int error = 0;
    } cases[] = {
        {"an array lettered after those that the clearing takes away",
         first + "ClearConfigurationWithDataLoss= Yes / Array= B / Drive= 1I:1:2 / LogicalDrive= 2", 2827},
        {"a logical drive numbered after those that the clearing takes away",
         first + "ClearConfigurationWithDataLoss= Forced / Array= A / Drive= 1I:1:2 / LogicalDrive= 2", 2836},
        {"an array of a clearing that clears nothing",
         first + "ClearConfigurationWithDataLoss= No / Array= A / Drive= 1I:1:2 / LogicalDrive= 1", 2828},
        {"the first array again, on a drive that the clearing frees",
         first + "ClearConfigurationWithDataLoss= Yes / Array= A / Drive= 1I:1:1 / LogicalDrive= 1"},
        {"a clearing in a block between, then the first array again",
         first + "ClearConfigurationWithDataLoss= Yes / Controller= Slot 1 / Array= A / Drive= 1I:1:2, 1I:1:3 / "
                 "LogicalDrive= 1 / RAID= 1"},
        {"a clearing before the first block's arrays",
         "ClearConfigurationWithDataLoss= Yes / " + first + "Array= B / Drive= 1I:1:2 / LogicalDrive= 2"},
    };
    json inUse = controllerWith(kInUse);
    inUse["logicalDrives"][0]["mounted"] = true;
    const std::string blank = serverOf({controllerWith()});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(serverOf({inUse}));
        if (row.error != 0) {
            expectRefusedAsOnTheTwin(tool, blank, row.statements, row.error);
            EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
            continue;
        }
        CommandRunner twin(blank);
        const Outcome outcome = tool.apply(script(kConfigure + row.statements), {"-reset"});
        ASSERT_TRUE(twin.apply(script(kConfigure + row.statements)).isClean());
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_EQ(comparable(tool.capture()), comparable(twin.capture()));
    }
}

/// The statements of a configure script, " / " between them, in the XML form: a Controller, an Array and a
/// LogicalDrive each open an element, which the next statement of its kind or of a kind above it closes.
std::string inXmlForm(const std::string& statements)
{
    static const std::map<std::string, int> kLevels = {{"Controller", 1}, {"Array", 2}, {"LogicalDrive", 3}};
    std::string xml = "<?xml version=\"1.0\"?>\n<Config.document>";
    std::vector<std::string> open;
    const auto closeTo = [&](std::size_t level) {
        for (; open.size() > level; open.pop_back())
            xml += "</" + open.back() + ">";
    };
    for (const std::string& line : Common::split(statements, " / ")) {
        const std::size_t equals = line.find("= ");
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 2);
        const auto level = kLevels.find(key);
        if (level == kLevels.end()) {
            xml += "<" + key + ">" + value + "</" + key + ">";
            continue;
        }
        closeTo(level->second - 1);
        xml += "<" + key + " ID=\"" + value + "\">";
        open.push_back(key);
    }
    closeTo(0);
    return xml + "</Config.document>\n";
}

/// The script of `statements`, after `head`, in the ini form or the XML form.
std::string configureScript(const std::string& statements, bool isXml, const std::string& head = kConfigure)
{
    const std::string whole = head + statements;
    return isXml ? inXmlForm(whole) : script(whole);
}

/// Two controllers as kInUse builds them, or blank where `blank` says so.
std::string twoControllers(bool firstBlank, bool secondBlank)
{
    json second = controllerWith(secondBlank ? "{}" : kInUse);
    second["slot"] = 2;
    return serverOf({controllerWith(firstBlank ? "{}" : kInUse), second});
}

/// The clearing that a block asks for cannot be taken back, as that of -reset cannot: what follows it for its
/// controller is judged on the controller as it leaves it, before it is sent, whether the clearing says Yes or Force
/// and wherever the block's other statements stand. A script that a blank controller refuses is refused with its error
/// and with nothing sent, and the other controller of the server keeps its logical drives too; one that the blank
/// controller builds is cleared and built as there.
TEST(ClearStatement, RefusesBeforeClearingWhatTheClearedControllerCannotTake)
{
    constexpr int kFirst = 1;
    constexpr int kSecond = 2;
    const std::string clear = "ClearConfigurationWithDataLoss= $";
    const std::string slot2 = "Controller= Slot 2 / ";
    const struct {
        const char* name;
        std::string statements;
        int error = 0;
        int cleared = kFirst; ///< The controllers that the script clears, which are blank on the twin.
    } cases[] = {
        {"a size",
         "RebuildPriority= High / " + clear + " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 99999999", 2843},
        {"a RAID level", clear + " / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 5", 2842},
        {"a drive that is not there", clear + " / Array= A / Drive= 1I:1:9 / LogicalDrive= 1", 2829},
        {"a spare beside RAID 0",
         clear + " / Array= A / Drive= 1I:1:1 / OnlineSpare= 1I:1:2 / LogicalDrive= 1 / RAID= 0", 2877},
        {"an array lettered as the controller letters it now",
         "SurfaceScanDelay= 3 / " + clear + " / Array= C / Drive= 1I:1:6 / LogicalDrive= 1", 2827},
        {"an encryption statement that comes before it",
         "Encryption= Disable / " + clear + " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1", 3051},
        {"a setting after the arrays",
         clear + " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Firmware= no-such-image.bin", 3032},
        {"a later block of the controller",
         clear + " / Controller= Slot 1 / Array= A / Drive= 1I:1:9 / LogicalDrive= 1", 2829},
        {"a setting after one-drive arrays that the controller refuses, which the run goes on to",
         clear + " / HbaMode= Yes / ArrayR0= 1I:1:1 / ReadCache= 35", 3001},
        {"the second controller of two, whose first is not cleared",
         "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / " + slot2 + clear +
             " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Size= 99999999",
         2843, kSecond},
        {"the second controller of two, both cleared",
         clear + " / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / " + slot2 + clear +
             " / Array= A / Drive= 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5",
         2842, kFirst | kSecond},
        // Each is built as on the blank twin.
        {"what a blank controller builds",
         "RebuildPriority= High / " + clear + " / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1"},
        {"what a blank controller builds, after a block that the clearing does not judge",
         "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / " + slot2 + clear +
             " / Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:3 / LogicalDrive= 1 / RAID= 1",
         0, kSecond},
        {"a clearing of nothing", "ClearConfigurationWithDataLoss= No / Array= C / Drive= 1I:1:6 / LogicalDrive= 3", 0,
         0},
    };
    for (const char* value : {"Yes", "Force"}) {
        for (const bool isXml : {false, true}) {
            for (const auto& row : cases) {
                SCOPED_TRACE(std::string(row.name) + ", " + value + (isXml ? ", XML" : ", ini"));
                const std::string statements = Common::replaceAll(row.statements, "$", value);
                const std::string asWritten = configureScript(statements, isXml);
                CommandRunner tool(twoControllers(false, false));
                CommandRunner twin(twoControllers((row.cleared & kFirst) != 0, (row.cleared & kSecond) != 0));
                const Outcome outcome = tool.apply(asWritten);
                const Outcome onTwin = twin.apply(asWritten);
                if (row.error == 0) {
                    EXPECT_TRUE(outcome.isClean()) << outcome;
                    EXPECT_TRUE(onTwin.isClean()) << onTwin;
                    EXPECT_EQ(comparable(tool.capture()), comparable(twin.capture()));
                    continue;
                }
                EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
                EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
                EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
                EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
                EXPECT_THAT(dataOn(tool, 0), ElementsAre("first", "second"));
                EXPECT_THAT(dataOn(tool, 1), ElementsAre("first", "second"));
            }
        }
    }
}

/// The automatic configuration judges a block's clearing as it judges that of -reset: what the controller refuses
/// once cleared, as a blank twin does, is refused before anything is sent, on either controller of two.
TEST(ClearStatement, RefusesBeforeClearingWhatTheAutomaticConfigurationCannotTake)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / ";
    const std::string clear = "ClearConfigurationWithDataLoss= $ / ";
    const struct {
        const char* name;
        std::string statements;
        int error = 0;
        bool clearsFirst = true; ///< Else the second controller alone is cleared, and blank on the twin.
    } cases[] = {
        {"a setting", "RebuildPriority= High / " + clear + "ReadCache= 33", 3000},
        {"a firmware file that is not there", clear + "Firmware= no-such-image.bin", 3032},
        {"a controller that its section sets to HBA mode", clear + "HbaMode= Yes", 3009},
        {"the second controller of two", "ReadCache= 35 / Controller= Slot 2 / " + clear + "ReadCache= 33", 3000,
         false},
        {"what a blank controller takes", "RebuildPriority= High / " + clear + "ReadCache= 35"},
    };
    for (const char* value : {"Yes", "Force"}) {
        for (const bool isXml : {false, true}) {
            for (const auto& row : cases) {
                SCOPED_TRACE(std::string(row.name) + ", " + value + (isXml ? ", XML" : ", ini"));
                const std::string asWritten =
                    configureScript(Common::replaceAll(row.statements, "$", value), isXml, automatic);
                CommandRunner tool(twoControllers(false, false));
                CommandRunner twin(twoControllers(row.clearsFirst, !row.clearsFirst));
                const Outcome outcome = tool.apply(asWritten);
                const Outcome onTwin = twin.apply(asWritten);
                if (row.error == 0) {
                    EXPECT_TRUE(outcome.isClean()) << outcome;
                    EXPECT_EQ(comparable(tool.capture()), comparable(twin.capture()));
                    continue;
                }
                EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
                EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
                EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
                EXPECT_THAT(dataOn(tool, 0), ElementsAre("first", "second"));
                EXPECT_THAT(dataOn(tool, 1), ElementsAre("first", "second"));
            }
        }
    }
}

/// Where blocks for the controller before its clearing have been built, what follows the clearing is judged once they
/// have run, on the controller as it leaves it, before it is sent: a refusal then says what the blocks before made, and
/// nothing was cleared. Only a command that fails after the clearing leaves the controller cleared, and its error says
/// so.
TEST(ClearStatement, ARefusalOrAFailureAfterItSaysWhatWasMade)
{
    const std::string before = "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / Controller= Slot 1 / ";
    for (const char* value : {"Yes", "Force"}) {
        SCOPED_TRACE(value);
        const std::string clear = std::string("ClearConfigurationWithDataLoss= ") + value + " / ";
        CommandRunner refused(serverOf({controllerWith(kInUse)}));
        const Outcome outcome =
            refused.apply(script(kConfigure + before + clear + "Array= A / Drive= 1I:1:9 / LogicalDrive= 1"));
        EXPECT_EQ(outcome.status, statusOf(2829)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("Changes made by this run: logical drive 3 was created.")) << outcome;
        EXPECT_THAT(dataOn(refused), ElementsAre("first", "second", ""));

        const std::string builds = script(kConfigure + clear +
                                          "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / "
                                          "RAID= 1 / Array= B / Drive= 1I:1:3 / LogicalDrive= 2");
        CommandRunner tool(serverOf({controllerWith(kInUse)}));
        const Outcome whole = tool.apply(builds);
        ASSERT_TRUE(whole.isClean()) << whole;
        std::vector<int> creations;
        for (const LoggedCommand& command : whole.writes()) {
            if (command.opcode == kSetConfiguration)
                creations.push_back(command.number);
        }
        ASSERT_THAT(creations, SizeIs(2)) << whole;

        tool.setMachine(serverOf({controllerWith(kInUse)}));
        const Outcome failed = tool.failingCommand(creations.back()).apply(builds);
        EXPECT_NE(failed.status, 0) << failed;
        EXPECT_THAT(failed.errors, HasSubstr("Changes made by this run: the configuration of the controller was "
                                             "cleared; logical drive 1 was created"))
            << failed;
    }
}

/// A cache volume is made for a logical drive that the script has made, on the caching array, so the cleared controller
/// judges it on the arrays and logical drives as the script makes them: each refusal is the blank twin's, before the
/// clearing, and the array's kind is judged first, whatever the cache asks for. Drives 6 to 8 are SSDs of 100 GiB.
TEST(Reset, RefusesBeforeClearingACacheThatTheClearedControllerCannotMake)
{
    const std::string mirror = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / ";
    const std::string twoArrays = mirror + "Array= B / Drive= 1I:1:3 / LogicalDrive= 2 / ";
    const std::string caching = "CachingArray= B / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 2 / ";
    const std::string secondCaching = "CachingArray= C / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 3 / ";
    const std::string ssdArray = "Array= A / Drive= 1I:1:8 / LogicalDrive= 1 / RAID= 0 / Size= 50000 / ";
    const std::string cacheOfFirst = "CachingLogicalDrive= 2 / CachedLogicalDrive= 1 / ";
    const std::string notCaching = "(2885) Cannot create Caching Logical Drive  NOT A CACHING ARRAY";
    const struct {
        const char* name;
        std::string statements;
        int error;
        std::string text = {};
    } cases[] = {
        // Only the caching array takes a cache volume, and only a data array a data logical drive.
        {"a cache in a data array's section", mirror + cacheOfFirst + "RAID= 1 / Size= 20400", 2885, notCaching},
        {"a cache of no size in a data array's section", mirror + cacheOfFirst + "RAID= 0", 2885, notCaching},
        {"a cache of one MiB in a data array's section", mirror + cacheOfFirst + "Size= 1", 2885, notCaching},
        {"a cache larger than any in a data array's section", mirror + cacheOfFirst + "Size= 99999999", 2885,
         notCaching},
        {"a cache in a data array's section before the caching array",
         mirror + cacheOfFirst +
             "CachingArray= B / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 3 / "
             "CachedLogicalDrive= 1",
         2885, notCaching},
        {"a cache in a data array's section after the caching array",
         twoArrays + secondCaching +
             "CachedLogicalDrive= 1 / Size= 20000 / Array= B / CachingLogicalDrive= 4 / "
             "CachedLogicalDrive= 2",
         2885, notCaching},
        {"a cache in a data array of SSDs", ssdArray + cacheOfFirst + "Size= 20000", 2885, notCaching},
        {"a data array named as the caching array", mirror + "CachingArray= A / " + cacheOfFirst, 2885, notCaching},
        {"a data logical drive on the caching array",
         mirror + caching +
             "CachedLogicalDrive= 1 / Size= 20000 / "
             "LogicalDrive= 3 / RAID= 1 / Size= 20000",
         2838, "(2838) Cannot create Logical Drive  UNSUPPORTED FOR THIS DRIVE TYPE"},
        {"a data logical drive in a later section of the caching array",
         mirror + caching + "CachedLogicalDrive= 1 / Size= 20000 / Array= B / LogicalDrive= 3", 2838},
        // The caching array's offer comes before the logical drive that the cache is for.
        {"a cache before the logical drive that it caches",
         "CachingArray= A / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 1 / CachedLogicalDrive= 2 / "
         "Array= B / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 2",
         2885, "(2885) Cannot create Caching Logical Drive  NO CACHEABLE VOLUMES"},
        {"a cache for a logical drive that is not there, where the first has taken all the room",
         twoArrays + secondCaching +
             "CachedLogicalDrive= 1 / Size= MAX / CachingLogicalDrive= 4 / CachedLogicalDrive= 9",
         2885, "(2885) Cannot create Caching Logical Drive. There is no space available on the array."},
        {"a cache for a logical drive that is not there", mirror + caching + "CachedLogicalDrive= 5", 2885,
         "(2885) Cannot create Caching Logical Drive Volume: 2"},
        {"a cache larger than its drives", mirror + caching + "CachedLogicalDrive= 1 / RAID= 1 / Size= 200000", 2843},
        {"a cache smaller than any", mirror + caching + "CachedLogicalDrive= 1 / Size= 1000", 2843},
        // The logical drive that it caches is cut to whole cylinders, and a cache is no larger.
        {"a cache larger than the logical drive that it caches",
         mirror + "Size= 20000 / " + caching + "CachedLogicalDrive= 1 / Size= 20001", 2843},
        {"a level that two drives cannot carry", mirror + caching + "CachedLogicalDrive= 1 / RAID= 5", 2842},
        {"a level that two drives cannot carry, for a later logical drive",
         mirror + "Size= 20000 / LogicalDrive= 2 / RAID= 1 / Size= 20000 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / "
                  "CachingLogicalDrive= 3 / CachedLogicalDrive= 2 / RAID= 5",
         2842},
        {"a logical drive too small to cache", mirror + "Size= 10000 / " + caching + "CachedLogicalDrive= 1", 2885},
        {"a second cache when no logical drive is left to cache",
         mirror + caching + "CachedLogicalDrive= 1 / CachingLogicalDrive= 3 / CachedLogicalDrive= 1", 2885},
        {"a second cache for a logical drive that has one",
         twoArrays + secondCaching + "CachedLogicalDrive= 1 / CachingLogicalDrive= 4 / CachedLogicalDrive= 1", 2885},
        {"a cache for a cache",
         twoArrays + secondCaching + "CachedLogicalDrive= 1 / CachingLogicalDrive= 4 / CachedLogicalDrive= 3", 2885},
        // A logical drive of SSDs is made on the bypass path unless the script asks for the controller cache or takes
        // its array off the path, and a cache is for none on it.
        {"a cache for the only logical drive, on the bypass path", ssdArray + caching + "CachedLogicalDrive= 1", 2885},
        {"a cache for a logical drive whose controller cache is off, on the bypass path",
         ssdArray + "Caching= Disabled / " + caching + "CachedLogicalDrive= 1", 2885},
        {"a cache for a later logical drive of an array on the bypass path",
         ssdArray + "LogicalDrive= 2 / RAID= 0 / Size= 20000 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / "
                    "CachingLogicalDrive= 3 / CachedLogicalDrive= 2",
         2885},
        {"a cache for a logical drive on the bypass path beside one that can take it",
         mirror + "Array= B / Drive= 1I:1:8 / SSDFendrel= Enable / LogicalDrive= 2 / RAID= 0 / Size= 50000 / " +
             secondCaching + "CachedLogicalDrive= 2",
         2885},
        // Each cache volume has the room of the caching array that those made before it leave.
        {"a second cache larger than the room that the first leaves",
         twoArrays + secondCaching +
             "CachedLogicalDrive= 1 / RAID= 1 / Size= 60000 / CachingLogicalDrive= 4 / "
             "CachedLogicalDrive= 2 / RAID= 1 / Size= 60000",
         2843},
        {"a second cache where the first has taken all the room",
         twoArrays + secondCaching +
             "CachedLogicalDrive= 1 / RAID= 1 / Size= MAX / CachingLogicalDrive= 4 / "
             "CachedLogicalDrive= 2",
         2885},
        // A creation of several cache volumes pairs only the last with the logical drive.
        {"repeated caches, all but the last of which would cache nothing",
         mirror + caching + "CachedLogicalDrive= 1 / RAID= 1 / Size= 20000 / Repeat= 2", 2885},
    };
    const std::string inUse = serverOf({mixedController(kInUse)});
    const std::string blank = serverOf({mixedController()});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(inUse);
        const Outcome outcome = expectRefusedAsOnTheTwin(tool, blank, row.statements, row.error);
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
        if (!row.text.empty()) {
            EXPECT_THAT(outcome.errors, HasSubstr(row.text + "\t"));
        }
    }

    // The creation asks the controller's state before the kind of the array.
    json withoutCaching = mixedController(kInUse);
    withoutCaching["features"]["ssdCaching"] = false;
    CommandRunner tool(serverOf({withoutCaching}));
    withoutCaching.erase("logicalDrives");
    const Outcome outcome =
        expectRefusedAsOnTheTwin(tool, serverOf({withoutCaching}), mirror + cacheOfFirst + "Size= 20400", 2885);
    EXPECT_THAT(outcome.errors, HasSubstr("(2885) Cannot create Caching Logical Drive  NOT SUPPORTED\t"));

    // The clearing takes the cache arrays away, however many the controller holds.
    CommandRunner cached(serverOf({withTwoCacheArrays()}));
    const Outcome inDataArray = expectRefusedAsOnTheTwin(cached, blank, mirror + cacheOfFirst + "Size= 20400", 2885);
    EXPECT_THAT(inDataArray.errors, HasSubstr(notCaching + "\t"));
}

/// What the cleared controller can take, -reset builds: a cache as large as the logical drive that it caches, and
/// the capture of a cache so large that what it holds of the caching memory would leave too little for it, which the
/// clearing frees, and a cache for a logical drive of SSDs kept off the bypass path. Drives 6 and 7 are SSDs of
/// 500 GiB, 8 one of 100 GiB.
TEST(Reset, BuildsTheCachesThatTheClearedControllerCanMake)
{
    json controller = mixedController();
    for (int index = 5; index < 7; ++index)
        controller["drives"][index]["blocks"] = 1048578048;
    const std::string server = serverOf({controller});
    const std::string caching = "CachingArray= B / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 2 / "
                                "CachedLogicalDrive= 1 / RAID= 0 / ";
    const std::string cases[] = {
        "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 20000 / " + caching + "Size= 19997",
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 0 / " + caching + "Size= MAX",
        // Off the bypass path, a logical drive of SSDs takes a cache.
        "Array= A / Drive= 1I:1:8 / SSDFendrel= Disable / LogicalDrive= 1 / RAID= 0 / Size= 50000 / " + caching +
            "Size= 20000",
    };
    for (const std::string& statements : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(server);
        ASSERT_TRUE(tool.apply(script(kConfigure + statements)).isClean());
        const std::string captured = captureAsRead(tool);

        const Outcome outcome = tool.apply(captured, {"-reset"});
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_THAT(captureAsRead(tool), HasSubstr("CachingLogicalDrive= 2\nCachedLogicalDrive= 1\n"));
    }

    // So does one that asks for the controller cache, applied again as written.
    CommandRunner tool(server);
    const std::string cached = script(kConfigure +
                                      "Array= A / Drive= 1I:1:8 / LogicalDrive= 1 / RAID= 0 / Size= 50000 / "
                                      "Caching= Enabled / " +
                                      caching + "Size= 20000");
    ASSERT_TRUE(tool.apply(cached).isClean());
    const Outcome outcome = tool.apply(cached, {"-reset"});
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(captureAsRead(tool), HasSubstr("CachingLogicalDrive= 2\nCachedLogicalDrive= 1\n"));

    // Later sections that name the caching array, by either statement, add caches to it, and one that names a data
    // array again adds a data logical drive to it.
    json inUse = mixedController(kInUse);
    for (int index = 5; index < 7; ++index)
        inUse["drives"][index]["blocks"] = 1048578048;
    for (const std::string opening : {"Array= B / ", "CachingArray= B / "}) {
        SCOPED_TRACE(opening);
        CommandRunner later(serverOf({inUse}));
        const Outcome made = later.apply(
            script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 20000 / " +
                   caching + "Size= 19000 / Array= A / LogicalDrive= 3 / RAID= 1 / Size= 20000 / " + opening +
                   "CachingLogicalDrive= 4 / CachedLogicalDrive= 3 / RAID= 0 / Size= 19000"),
            {"-reset"});
        EXPECT_TRUE(made.isClean()) << made;
        EXPECT_THAT(captureAsRead(later), HasSubstr("CachingLogicalDrive= 4\nCachedLogicalDrive= 3\n"));
    }

    // The clearing takes the cache arrays away, however many the controller holds, and frees the caching memory that
    // their caches hold, a line of one block each.
    for (const json& inUseAndCached : {withTwoCacheArrays(), cachedInUse(1)}) {
        CommandRunner again(serverOf({inUseAndCached}));
        const Outcome rebuilt = again.apply(
            script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 20000 / " +
                   caching + "Size= 19000"),
            {"-reset"});
        EXPECT_TRUE(rebuilt.isClean()) << rebuilt;
        EXPECT_THAT(captureAsRead(again), HasSubstr("CachingLogicalDrive= 2\nCachedLogicalDrive= 1\n"));
    }

    // A RAID 6 cache keeps the strip that the controller proposes for a new logical drive, on a blank controller as
    // after the clearing.
    json ssds = controllerWith();
    for (int index = 4; index < 8; ++index)
        ssds["drives"][index]["interface"] = "SASSSD";
    CommandRunner raid6(serverOf({ssds}));
    const std::string raid6Cache =
        script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 20000 / "
                            "CachingArray= B / Drive= 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8 / "
                            "CachingLogicalDrive= 2 / CachedLogicalDrive= 1 / RAID= 6 / Size= 19000");
    for (const bool reset : {false, true}) {
        const Outcome made = reset ? raid6.apply(raid6Cache, {"-reset"}) : raid6.apply(raid6Cache);
        EXPECT_TRUE(made.isClean()) << made;
        const json drives = raid6.machine()["controllers"][0].value("logicalDrives", json::array());
        ASSERT_EQ(drives.size(), 2U) << made;
        EXPECT_EQ(drives[1].value("raid", ""), "6");
    }
}

/// The logical drives of a controller as a run has left them: their levels, sizes and drives.
json logicalDriveShapes(const CommandRunner& tool)
{
    json shapes = json::array();
    for (const json& drive : tool.machine()["controllers"][0].value("logicalDrives", json::array()))
        shapes.push_back({drive.value("raid", ""), drive.value("blocks", 0), drive.value("dataDrives", json())});
    return shapes;
}

/// Where a RAID 6 cache lies on the caching array turns on the strip that the controller proposes for it, which is not
/// known before it is made. A later cache is then judged by what it could at most have, the room and the caching memory
/// of the RAID 6 cache left out: one larger than the logical drive that it caches is refused before the clearing, with
/// the blank twin's error, and one that fits is built as there. Drives 5 to 8 are SSDs.
TEST(Reset, JudgesACacheAfterOneWhoseStripTheControllerChoosesByWhatItCanAtMostHave)
{
    json ssds = controllerWith();
    for (int index = 4; index < 8; ++index)
        ssds["drives"][index]["interface"] = "SASSSD";
    const std::string blank = serverOf({ssds});
    const std::string twoCaches = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 40000 / "
                                  "LogicalDrive= 2 / RAID= 1 / Size= 20000 / "
                                  "CachingArray= B / Drive= 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8 / "
                                  "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / RAID= 6 / Size= 20000 / "
                                  "CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 0 / Size= ";
    CommandRunner made(blank);
    ASSERT_TRUE(made.apply(script(kConfigure + twoCaches + "19000")).isClean());
    const std::string inUse = made.machineText();

    CommandRunner refused(inUse);
    expectRefusedAsOnTheTwin(refused, blank, twoCaches + "20001", 2843);
    EXPECT_EQ(refused.machine()["controllers"][0]["logicalDrives"], made.machine()["controllers"][0]["logicalDrives"]);

    CommandRunner built(inUse);
    const Outcome outcome = built.apply(script(kConfigure + twoCaches + "19000"), {"-reset"});
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(logicalDriveShapes(built), SizeIs(4));
}

/// Where the strips that the controller may propose put the end of a RAID 6 cache apart, a later cache that fits beside
/// it under some of them and not under others can only be judged by the strip that the controller chooses as it makes
/// the first, after the clearing: -reset refuses it before the clearing and says why, and builds one that fits under
/// every strip. Drives 5 to 8 are SSDs of a little under 100 GiB each.
TEST(Reset, RefusesACacheAfterOneWhoseStripTheControllerChoosesWhereOnlyThatStripTellsWhetherItFits)
{
    json controller = controllerWith(R"({"maxStripBlocks": 2048})");
    for (int index = 0; index < 4; ++index) {
        controller["drives"][index]["blocks"] = 1048578048 - index * 2048000;
        controller["drives"][index + 4].update({{"interface", "SASSSD"}, {"blocks", 209717248 - index * 1000000}});
    }
    const std::string blank = serverOf({controller});
    const std::string twoCaches = "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                  "Size= 300000 / LogicalDrive= 2 / RAID= 5 / Size= 100000 / "
                                  "CachingArray= B / Drive= 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8 / "
                                  "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / RAID= 6 / Size= 150000 / "
                                  "CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 6 / Size= ";
    CommandRunner made(blank);
    ASSERT_TRUE(made.apply(script(kConfigure + twoCaches + "40000")).isClean());
    const std::string inUse = made.machineText();

    CommandRunner refused(inUse);
    const Outcome outcome = refused.apply(script(kConfigure + twoCaches + "99999"), {"-reset"});
    EXPECT_EQ(outcome.status, statusOf(2843)) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("turns on the strip that the controller chooses")) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
    EXPECT_EQ(refused.machine()["controllers"][0]["logicalDrives"], made.machine()["controllers"][0]["logicalDrives"]);
    // On the twin the size does not fit beside the first cache as the controller places it.
    EXPECT_EQ(CommandRunner(blank).apply(script(kConfigure + twoCaches + "99999")).status, statusOf(2843));

    CommandRunner built(inUse);
    const Outcome rebuilt = built.apply(script(kConfigure + twoCaches + "40000"), {"-reset"});
    EXPECT_TRUE(rebuilt.isClean()) << rebuilt;
    EXPECT_THAT(logicalDriveShapes(built), SizeIs(4));
}

/// Where every strip that the controller may propose puts the end of a RAID 6 cache at the same block, the room that it
/// leaves is known before it is made: a later cache larger than that room is refused before the clearing, with the
/// blank twin's error, and one that fits is built as there. Drives 5 to 8 are SSDs of 224 GiB.
TEST(Reset, JudgesACacheAfterOneWhoseStripTheControllerChoosesByTheRoomThatEveryStripLeaves)
{
    json ssds = controllerWith();
    for (int index = 4; index < 8; ++index)
        ssds["drives"][index].update({{"interface", "SASSSD"}, {"blocks", 468862128}});
    const std::string blank = serverOf({ssds});
    const std::string twoCaches =
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 600000 / "
        "LogicalDrive= 2 / RAID= 5 / Size= 400000 / "
        "CachingArray= B / Drive= 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8 / "
        "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / RAID= 6 / Size= 300000 / "
        "CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 0 / Size= ";
    CommandRunner made(blank);
    ASSERT_TRUE(made.apply(script(kConfigure + twoCaches + "20000")).isClean());
    const std::string inUse = made.machineText();

    CommandRunner refused(inUse);
    expectRefusedAsOnTheTwin(refused, blank, twoCaches + "316000", 2843);
    EXPECT_EQ(refused.machine()["controllers"][0]["logicalDrives"], made.machine()["controllers"][0]["logicalDrives"]);

    CommandRunner built(inUse);
    const Outcome outcome = built.apply(script(kConfigure + twoCaches + "315000"), {"-reset"});
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(logicalDriveShapes(built), SizeIs(4));
}

/// The controller keeps the whole blocks that the stated size of a logical drive holds, and on drives of 4 KiB blocks a
/// size in cylinders of 63 sectors holds a few sectors more: the logical drive that the trial of -reset places is as
/// large as the one that the creation makes, and lies where it does. So a cache as large as the stated size is refused
/// before the clearing with the twin's error, and a second logical drive as large as the room that the first leaves is
/// built as on the twin. Drives 1 and 2 hold 600 GB, and drives 6 and 7 are SSDs.
TEST(Reset, JudgesLogicalDrivesOnDrivesOfLargeBlocksAsTheControllerMakesThem)
{
    json controller = mixedController();
    for (json& drive : controller["drives"])
        drive.update(
            {{"blockSize", 4096}, {"blocks", drive["blocks"].get<std::uint64_t>() / 8}, {"reservedBlocks", 256}});
    for (int index = 0; index < 2; ++index)
        controller["drives"][index]["blocks"] = 146515446; // 600 GB
    controller["maxStripBlocks"] = 2048;
    const std::string blank = serverOf({controller});
    const std::string inUse = [&] {
        CommandRunner made(blank);
        EXPECT_TRUE(
            made.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1")).isClean());
        return made.machineText();
    }();
    // 20000 MiB in cylinders of 63 sectors are 40949685 sectors, of which the controller keeps 40949680.
    CommandRunner refused(inUse);
    expectRefusedAsOnTheTwin(refused, blank,
                             "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 0 / Size= 20000 / "
                             "Sectors= 63 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 2 / "
                             "CachedLogicalDrive= 1 / RAID= 0 / SizeBlocks= 40949685",
                             2843);
    EXPECT_THAT(dataOn(refused), SizeIs(1));

    const std::string twoMirrors =
        script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / "
                            "Size= 514000 / StripSize= 1024 / Sectors= 63 / LogicalDrive= 2 / RAID= 1 / "
                            "Size= MAX");
    CommandRunner twin(blank);
    const Outcome onTwin = twin.apply(twoMirrors);
    ASSERT_TRUE(onTwin.isClean()) << onTwin;
    const std::string largest = std::to_string(
        twin.machine()["controllers"][0]["logicalDrives"][1]["blocks"].get<std::uint64_t>() * 4096 / (1 << 20));
    const std::string asLarge = std::regex_replace(twoMirrors, std::regex("MAX"), largest);
    CommandRunner built(inUse);
    const Outcome outcome = built.apply(asLarge, {"-reset"});
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(dataOn(built), SizeIs(2));
}

/// The shares of the controller cache turn on the logical drives that it holds: SSD caching keeps none to share, and
/// only a logical drive that uses the cache lets them be set. -reset judges them on the logical drives that the script
/// builds, not on those that the clearing removes: what the blank twin refuses is refused before the clearing, with the
/// twin's error, and what the twin takes is built as there. Before the clearing, logical drive 1 is cached on the SSDs
/// 6 and 7.
TEST(Reset, JudgesTheCacheSharesOnTheLogicalDrivesThatTheScriptBuilds)
{
    const std::string mirror = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 20000 / ";
    const std::string cache = "CachingArray= B / Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 2 / "
                              "CachedLogicalDrive= 1 / RAID= 1 / Size= 19000 / ";
    const std::string onBypassPath =
        "Array= A / Drive= 1I:1:6, 1I:1:7 / SSDFendrel= Enable / LogicalDrive= 1 / RAID= 1 / ";
    const struct {
        const char* name;
        std::string statements;
        int error;
    } refusals[] = {
        {"a share that the range offered beside SSD caches would not judge", "ReadCache= 33 / " + mirror, 3000},
        {"a share where every logical drive is cached on SSDs", "WriteCache= 50 / " + mirror + cache, 3001},
        {"a share where every logical drive is on the bypass path", "WriteCache= 50 / " + onBypassPath, 3001},
        {"a read share where every logical drive is on the bypass path", "ReadCache= 50 / " + onBypassPath, 3001},
        {"a share beside SSD caching",
         "WriteCache= 50 / " + mirror +
             "Array= B / Drive= 1I:1:3, 1I:1:4 / LogicalDrive= 2 / RAID= 1 / CachingArray= C / "
             "Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / Size= 19000",
         3002},
        {"a share after spares that the controller cannot give, which the run goes on after",
         "ReadCache= 33 / Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:9 / LogicalDrive= 1 / RAID= 1", 3000},
    };
    const std::string builds[] = {
        "ReadCache= 35 / " + mirror,
        "WriteCache= 50 / " + onBypassPath + "Array= B / Drive= 1I:1:3, 1I:1:4 / LogicalDrive= 2 / RAID= 1",
    };
    const std::string blank = serverOf({mixedController()});
    CommandRunner cached(blank);
    const Outcome made = cached.apply(script(kConfigure + mirror + cache));
    ASSERT_TRUE(made.isClean()) << made;
    const std::string inUse = cached.machineText();

    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(inUse);
        expectRefusedAsOnTheTwin(tool, blank, row.statements, row.error);
        EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(cached));
    }
    for (const std::string& statements : builds) {
        SCOPED_TRACE(statements);
        CommandRunner tool(inUse);
        CommandRunner twin(blank);
        const Outcome outcome = tool.apply(script(kConfigure + statements), {"-reset"});
        const Outcome onTwin = twin.apply(script(kConfigure + statements));

        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_TRUE(onTwin.isClean()) << onTwin;
        EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
    }

    // The automatic configuration makes no logical drive that caches on SSDs.
    CommandRunner tool(inUse);
    const Outcome automatic = tool.apply(script(kAutomatic + "ReadCache= 33"), {"-reset"});
    EXPECT_THAT(automatic.errorCodes(), ElementsAre(3000)) << automatic;
    EXPECT_THAT(automatic.writes(), IsEmpty()) << automatic;

    // A share that a controller refuses does not end the run, so a later controller's share is judged too.
    json second = controllerWith();
    second["slot"] = 2;
    CommandRunner two(twoControllersInUse());
    expectRefusedAsOnTheTwin(two, serverOf({controllerWith(), second}),
                             "ReadCache= 33 / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Controller= Slot 2 / "
                             "ReadCache= 34 / Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
                             3000);
}

/// A cache volume holds caching memory besides its room on the caching array, so each is judged on what those made
/// before it leave of both, as the controller reports them: what the blank twin refuses, -reset refuses before the
/// clearing; what it builds, -reset builds, and builds again from its capture. Drives 6 and 7 are SSDs of 500 GiB.
TEST(Reset, JudgesEachCacheOnWhatTheCachesBeforeItLeave)
{
    const auto serverWith = [](const char* logicalDrives, int headerBytes) {
        json controller = mixedController(logicalDrives);
        for (int index = 5; index < 7; ++index)
            controller["drives"][index]["blocks"] = 1048578048;
        controller["ssdCacheHeaderBytes"] = headerBytes;
        return serverOf({controller});
    };
    const std::string cached = "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 0 / Size= 500000 / "
                               "LogicalDrive= 2 / RAID= 0 / Size= 500000 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / "
                               "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / ";
    // A cache of 400 GiB leaves 412 MiB of the 512 MiB of caching memory, enough for a cache of 412 GiB.
    const std::string afterLargeCache =
        cached + "RAID= 0 / Size= 409600 / CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 0 / Size= ";
    // A controller that holds a header of 32 KiB of the memory for each cache leaves 32 MiB less.
    constexpr int kHeaderBytes = 32768;
    const struct {
        const char* name;
        std::string statements;
        int error; ///< 0 where it builds.
        int headerBytes = 0;
    } cases[] = {
        {"a cache larger than the memory that the one before it leaves", afterLargeCache + "421889", 2843},
        {"a cache as large as the memory that the one before it leaves", afterLargeCache + "421888", 0},
        {"a cache larger than the memory that the one before it and its header leave", afterLargeCache + "421857", 2843,
         kHeaderBytes},
        {"a cache as large as the memory that the one before it and its header leave", afterLargeCache + "421856", 0,
         kHeaderBytes},
        {"caches that fill the caching array between them",
         cached + "RAID= 1 / Size= 300000 / CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 1 / Size= MAX", 0},
        {"a cache repeated once that fills the caching array",
         cached + "RAID= 1 / Size= 100000 / CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 0 / "
                  "Size= MAX / Repeat= 1",
         0},
    };
    // Its status, and its statements without the comments, which name the volumes' identifiers.
    const auto captured = [](CommandRunner& runner) {
        static const std::regex kComment("(^|\n);[^\n]*");
        runner.remove("state.ini");
        const int status = runner.run({"-c", "state.ini"}).status;
        return std::pair(status, std::regex_replace(runner.read("state.ini"), kComment, ""));
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(serverWith(kInUse, row.headerBytes));
        if (row.error != 0) {
            expectRefusedAsOnTheTwin(tool, serverWith("{}", row.headerBytes), row.statements, row.error);
            EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
            continue;
        }
        CommandRunner twin(serverWith("{}", row.headerBytes));
        ASSERT_TRUE(twin.apply(script(kConfigure + row.statements)).isClean());
        const Outcome outcome = tool.apply(script(kConfigure + row.statements), {"-reset"});
        EXPECT_TRUE(outcome.isClean()) << outcome;
        const auto state = captured(tool);
        EXPECT_EQ(state, captured(twin));
        EXPECT_EQ(state.first, 0);
        EXPECT_TRUE(tool.apply(tool.read("state.ini"), {"-reset"}).isClean());
    }
}

/// The capture of arrays that their logical drives fill builds again with -reset on the same server, as on a blank
/// twin: what the trial counts as taken by each logical drive is no more than what the controller reports.
TEST(Reset, BuildsTheCaptureOfArraysThatTheirLogicalDrivesFill)
{
    const std::string cases[] = {
        "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1000 / LogicalDrive= 2 / RAID= 0 / "
        "Size= 77777 / LogicalDrive= 3 / RAID= 1",
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / SizeBlocks= 819200999 / "
        "StripSize= 16 / LogicalDrive= 2 / RAID= 0 / StripSize= 256 / SizeBlocks= 1000001 / LogicalDrive= 3 / "
        "RAID= 5 / Sectors= 63 / StripSize= 8",
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4 / LogicalDrive= 1 / RAID= 6 / Size= 12345 / "
        "LogicalDrive= 2 / RAID= 1 / StripSize= 64 / Size= 54321 / LogicalDrive= 3 / RAID= 5 / StripSize= 128",
        "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= Next / RAID= 5 / Size= MAX / Repeat= 2 / Array= B / "
        "Drive= 1I:1:4 / LogicalDrive= 3 / Size= 100000 / LogicalDrive= 4",
    };
    for (const std::string& statements : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({controllerWith()}));
        ASSERT_TRUE(tool.apply(script(kConfigure + statements)).isClean());
        const std::string capture = tool.capture();

        const Outcome again = tool.apply(capture, {"-reset"});
        const Outcome onTwin = CommandRunner(serverOf({controllerWith()})).apply(capture);
        EXPECT_TRUE(again.isClean()) << again;
        EXPECT_TRUE(onTwin.isClean()) << onTwin;
    }
}

/// A spare is given once its array is made, so the spares that the cleared controller cannot give are refused before
/// the clearing too, with the error of the blank twin; and a count of them takes the drives that it takes there, so
/// that a later array that names one is refused so. The controller in slot 1 has eight drives alike; that in slot 2
/// has SSDs for a caching array and disks that grow smaller; that in slot 3 has no roaming spares. No error leads into
/// nothing: where the spare operation's list comes out empty, the error ends at its name.
TEST(Reset, RefusesBeforeClearingSparesThatTheClearedControllerCannotGive)
{
    const std::string second = "Array= A / Drive= 1I:1:8 / LogicalDrive= 1 / Controller= Slot 2 / ";
    const std::string third = "Array= A / Drive= 1I:1:8 / LogicalDrive= 1 / Controller= Slot 3 / ";
    const struct {
        const char* name;
        std::string statements;
        int error;
        int failedDrive = -1; ///< Of slot 1, on both servers.
    } cases[] = {
        {"a count of spares that takes a drive that a later array names",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1 / LogicalDrive= 1 / RAID= 1 / Array= B / Drive= 1I:1:3 / "
         "LogicalDrive= 2 / RAID= 0",
         2829},
        {"more spares than the controller has left", "Array= A / Drive= 6 / OnlineSpare= 3 / LogicalDrive= 1 / RAID= 5",
         2877},
        {"spares where no drive is left",
         "Array= A / Drive= 6 / LogicalDrive= 1 / RAID= 5 / Array= B / Drive= 2 / OnlineSpare= * / LogicalDrive= 2 / "
         "RAID= 1",
         2877},
        {"a spare of a one-drive array", "Array= A / Drive= 1I:1:1 / OnlineSpare= 1I:1:2 / LogicalDrive= 1 / RAID= 0",
         2877},
        {"a spare of an array of RAID 0 alone",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1 / LogicalDrive= 1 / RAID= 0", 2877},
        {"a spare that the controller does not have",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:9 / LogicalDrive= 1 / RAID= 1", 2833},
        {"a spare that has failed",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 1", 2833, 7},
        {"a spare that an earlier array takes",
         "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Array= B / Drive= 1I:1:3, 1I:1:4 / "
         "OnlineSpare= 1I:1:1 / LogicalDrive= 2 / RAID= 1",
         2833},
        {"a spare of a caching array",
         "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / Controller= Slot 2 / Array= A / Drive= 1I:1:1, 1I:1:2 / "
         "LogicalDrive= 1 / RAID= 1 / CachingArray= B / Drive= 1I:1:6, 1I:1:7 / OnlineSpare= 1I:1:8 / "
         "CachingLogicalDrive= 2 / CachedLogicalDrive= 1",
         2877},
        {"a named spare of another kind of drive",
         second + "Array= A / Drive= 1I:1:3, 1I:1:4 / OnlineSpare= 1I:1:6 / LogicalDrive= 1 / RAID= 1", 2833},
        {"a named spare of another kind of drive, of a logical drive of the default level",
         second + "Array= A / Drive= 1I:1:3, 1I:1:4 / OnlineSpare= 1I:1:6 / LogicalDrive= 1", 2833},
        {"a named spare refused before a later array that fails, as the run reports it and goes on",
         second + "Array= A / Drive= 1I:1:3, 1I:1:4 / OnlineSpare= 1I:1:6 / LogicalDrive= 1 / RAID= 1 / Array= B / "
                  "Drive= 1I:1:9 / LogicalDrive= 2",
         2829},
        {"a named spare smaller than the drives of its array",
         second + "Array= A / Drive= 1I:1:2, 1I:1:3 / OnlineSpare= 1I:1:4 / LogicalDrive= 1 / RAID= 1", 2833},
        {"a count of spares that takes a drive smaller than those of its array",
         second + "Array= A / Drive= 1I:1:2, 1I:1:3 / OnlineSpare= 2 / LogicalDrive= 1 / RAID= 1", 2833},
        {"AutoReplace spares where the controller has no roaming spares",
         third + "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:3 / "
                 "LogicalDrive= 1 / RAID= 1",
         2833},
        {"a spare mode there",
         third + "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= Dedicated / OnlineSpare= 1 / "
                 "LogicalDrive= 1 / RAID= 1",
         2833},
        {"AutoReplace without spares there",
         third + "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / LogicalDrive= 1 / RAID= 1", 2833},
    };
    const auto serverWith = [](const char* logicalDrives, int failedDrive) {
        json first = controllerWith(logicalDrives);
        if (failedDrive >= 0)
            first["drives"][failedDrive]["failed"] = true;
        json withSsds = mixedController(logicalDrives);
        withSsds["slot"] = 2;
        json withoutRoaming = controllerWith(logicalDrives);
        withoutRoaming["slot"] = 3;
        withoutRoaming["features"]["roamingSpares"] = false;
        return serverOf({first, withSsds, withoutRoaming});
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(serverWith(kInUse, row.failedDrive));
        const Outcome outcome = tool.apply(script(kConfigure + row.statements), {"-reset"});
        const Outcome onTwin =
            CommandRunner(serverWith("{}", row.failedDrive)).apply(script(kConfigure + row.statements));

        EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
        EXPECT_THAT(outcome.errorCodes(), Contains(row.error)) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(onTwin.errors, Not(testing::ContainsRegex("[:,=] *(\\.|\t)"))) << onTwin;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        for (int controller = 0; controller < 3; ++controller)
            EXPECT_THAT(dataOn(tool, controller), ElementsAre("first", "second"));
    }
}

/// A controller's settings follow its arrays, so -reset judges them before the clearing too, from what the controller
/// is alone (its cache board, its features), with the error that the apply gives on a blank twin once it has built the
/// arrays, whether the script names them or lets the controller make them. The spare activation mode is set right
/// after the clearing.
TEST(Reset, RefusesBeforeClearingSettingsThatTheControllerCannotTake)
{
    const std::string mirror = " / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1";
    constexpr char kNoCacheBoard[] = R"({"cache": {"present": false}})";
    const struct {
        const char* name;
        const char* controller;
        std::string statements;
        int error;
    } cases[] = {
        {"cache shares without a cache board", kNoCacheBoard, "ReadCache= 50 / WriteCache= 50", 3001},
        {"a flush without a cache board", kNoCacheBoard, "CacheState= FlushEnable", 3002},
        {"a write cache without a battery where the controller has none",
         R"({"features": {"cacheWithoutBattery": false}})", "NoBatteryWriteCache= Enable", 3001},
        {"a cache share between the controller's steps", "{}", "ReadCache= 33", 3000},
        {"the write cache of a split cache, online", R"({"features": {"splitCache": true}})", "WriteCache= 100", 3046},
        {"more parallel scans than the controller runs", "{}", "ParallelSurfaceScanCount= 99", 2890},
        {"parallel scans where the controller runs none", R"({"features": {"surfaceDelay": false}})",
         "SurfaceScanDelay= 3 / ParallelSurfaceScanCount= 2", 3001},
        {"a scan when idle without its delay", "{}", "SurfaceScanMode= Idle", 2857},
        {"an advanced setting where the controller has none",
         R"({"features": {"videoOnDemand": false, "latencyScheduler": false}})", "QueueDepth= 8", 3002},
        {"a spare activation mode where the controller has none", R"({"features": {"laterFlags": false}})",
         "PredictiveSpareActivation= Enable", 3107},
        {"a boot volume where the controller sets none", R"({"features": {"bootVolume": false}})",
         "BootVolumePrimary= 1", 3002},
        // The warnings of the modes that the controller lacks stand before the error, as on the twin.
        {"modes that the controller lacks, then a share that it refuses",
         R"({"features": {"rightPhys": false, "powerModes": false}})",
         "RightPhys= Enable / PowerMode= MinPower / ReadCache= 33", 3000},
        {"a spare activation mode and modes that the controller lacks",
         R"({"features": {"laterFlags": false, "rightPhys": false, "powerModes": false}})",
         "PredictiveSpareActivation= Enable / RightPhys= Enable / PowerMode= MinPower", 3107},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto serverWith = [&](const char* logicalDrives) {
            json controller = controllerWith(logicalDrives);
            controller.merge_patch(json::parse(row.controller));
            return serverOf({controller});
        };
        for (const std::string& statements : {kConfigure + row.statements + mirror, kAutomatic + row.statements}) {
            SCOPED_TRACE(statements);
            CommandRunner tool(serverWith(kInUse));
            const Outcome outcome = tool.apply(script(statements), {"-reset"});
            const Outcome onTwin = CommandRunner(serverWith("{}")).apply(script(statements));

            EXPECT_THAT(outcome.errorCodes(), Contains(row.error)) << outcome;
            EXPECT_EQ(outcome.status, onTwin.status) << outcome;
            EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
            EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
            EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
        }
    }
}

/// A script that builds no logical drive leaves the cleared controller keeping none of its settings. Those that the
/// clear gives it back, its defaults, are held, as on its blank twin, and the run goes on; any other is refused before
/// the clear, with the blank twin's error, also where the controller holds it before the clear.
TEST(Reset, RefusesBeforeClearingSettingsThatNoLogicalDriveWillKeep)
{
    const std::string changed = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / MNPDelay= 30 / "
                                "RebuildPriority= Low";
    const struct {
        const char* statements;
        std::vector<int> errors;
    } cases[] = {
        {"RebuildPriority= High / MNPDelay= 60 / ReadCache= 10 / QueueDepth= Automatic / SurfaceScanMode= Idle / "
         "SurfaceScanDelay= 3",
         {}},
        {"RebuildPriority= Low", {3001}},
        {"RebuildPriority= High / MNPDelay= 30", {3001}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.statements);
        CommandRunner tool(serverOf({controllerWith(kInUse)}));
        ASSERT_TRUE(tool.apply(script(changed)).isClean());
        const Outcome outcome = tool.apply(script(kConfigure + row.statements), {"-reset"});
        const Outcome onTwin = CommandRunner(serverOf({controllerWith()})).apply(script(kConfigure + row.statements));

        EXPECT_EQ(outcome.errorCodes(), row.errors) << outcome;
        EXPECT_EQ(outcome.warningCodes(), std::vector<int>{4003}) << outcome;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome << onTwin;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        if (row.errors.empty())
            EXPECT_THAT(dataOn(tool), IsEmpty());
        else
            EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
    }
}

/// A boot volume that names a logical drive by its number is judged before the clearing by the logical drives that the
/// script builds: one beyond them is refused with the blank twin's error, one among them is set.
TEST(Reset, JudgesTheBootVolumeByTheLogicalDrivesThatTheScriptBuilds)
{
    const std::string mirror = " / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1";
    for (const char* target : {"2", "0"}) {
        SCOPED_TRACE(target);
        const std::string statements = kConfigure + "BootVolumePrimary= " + target + mirror;
        CommandRunner tool(serverOf({controllerWith(kInUse)}));
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        const Outcome onTwin = CommandRunner(serverOf({controllerWith()})).apply(script(statements));
        EXPECT_THAT(outcome.errorCodes(), Contains(3002)) << outcome;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }

    CommandRunner tool(serverOf({controllerWith(kInUse)}));
    const Outcome outcome = tool.apply(
        script(kConfigure + "BootVolumePrimary= 2" + mirror + " / Size= 1000 / LogicalDrive= 2 / RAID= 1"), {"-reset"});
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(dataOn(tool), ElementsAre("", "")) << outcome;
}

/// Under Method= Auto, -reset clears only the first controller, but a later one applies its settings after that: a
/// setting that it refuses is refused before the clearing, with the error of the blank twin, and one that it takes is
/// applied after it.
TEST(ResetAutomatic, JudgesTheSettingsOfEveryControllerBeforeClearingTheFirst)
{
    const auto blankTwin = [] {
        json second = controllerWith();
        second["slot"] = 2;
        return serverOf({controllerWith(), second});
    };
    const std::string statements = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / ";

    const std::string refused = statements + "ParallelSurfaceScanCount= 99";
    CommandRunner tool(twoControllersInUse());
    const Outcome outcome = tool.apply(script(refused), {"-reset"});
    const Outcome onTwin = CommandRunner(blankTwin()).apply(script(refused));
    EXPECT_THAT(outcome.errorCodes(), Contains(2890)) << outcome;
    EXPECT_EQ(outcome.status, onTwin.status) << outcome;
    EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
    EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
    EXPECT_THAT(dataOn(tool, 0), ElementsAre("first", "second"));

    // A later controller that holds nothing gains logical drives of its free drives, and its settings with them.
    json blankSecond = controllerWith();
    blankSecond["slot"] = 2;
    CommandRunner beside(serverOf({controllerWith(kInUse), blankSecond}));
    const std::string share = statements + "ReadCache= 33";
    const Outcome shareRefused = beside.apply(script(share), {"-reset"});
    const Outcome shareOnTwin = CommandRunner(blankTwin()).apply(script(share));
    EXPECT_THAT(shareRefused.errorCodes(), ElementsAre(3000)) << shareRefused;
    EXPECT_EQ(withoutChangesMade(shareRefused.errors), withoutChangesMade(shareOnTwin.errors));
    EXPECT_THAT(shareRefused.writes(), IsEmpty()) << shareRefused;

    // A later controller that keeps what it holds and has nothing free to gain shares the cache only where its one
    // logical drive is off the SSD bypass path.
    json ssds = controllerWith("{}", 2);
    ssds["slot"] = 2;
    for (json& drive : ssds["drives"])
        drive["interface"] = "SASSSD";
    for (const bool onBypassPath : {true, false}) {
        SCOPED_TRACE(onBypassPath ? "on the bypass path" : "off the bypass path");
        CommandRunner twin(serverOf({controllerWith(), ssds}));
        const Outcome made = twin.apply(script(std::string("Action= Configure / Method= Custom / Controller= Slot 2 / "
                                                           "Array= A / Drive= 1I:1:1, 1I:1:2 / SSDFendrel= ") +
                                               (onBypassPath ? "Enable" : "Disable") + " / LogicalDrive= 1 / RAID= 1"));
        ASSERT_TRUE(made.isClean()) << made;
        json inUse = twin.machine();
        inUse["controllers"][0] = controllerWith(kInUse);
        CommandRunner kept(inUse.dump());
        const std::string writeShare = statements + "WriteCache= 50";
        const Outcome keptOutcome = kept.apply(script(writeShare), {"-reset"});
        const Outcome twinOutcome = twin.apply(script(writeShare));
        EXPECT_EQ(twinOutcome.errorCodes(), onBypassPath ? std::vector<int>{3001} : std::vector<int>{}) << twinOutcome;
        EXPECT_EQ(keptOutcome.status, twinOutcome.status) << keptOutcome;
        EXPECT_EQ(withoutChangesMade(keptOutcome.errors), withoutChangesMade(twinOutcome.errors));
        if (onBypassPath) {
            EXPECT_THAT(keptOutcome.writes(), IsEmpty()) << keptOutcome;
            EXPECT_THAT(dataOn(kept, 0), ElementsAre("first", "second"));
        }
    }

    CommandRunner taking(twoControllersInUse());
    const Outcome taken = taking.apply(script(statements + "ParallelSurfaceScanCount= 2"), {"-reset"});
    EXPECT_EQ(taken.status, 0) << taken;
    EXPECT_THAT(dataOn(taking, 0), Not(Contains("first"))) << taken;
    EXPECT_THAT(dataOn(taking, 1), IsSupersetOf({"first", "second"})) << taken;

    // A later block of the controller that is cleared finds it as the automatic configuration has rebuilt it, without
    // the SSD caching that it held, which would keep the cache from being shared.
    CommandRunner cached(serverOf({mixedController()}));
    ASSERT_TRUE(cached
                    .apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / CachingArray= B / "
                                               "Drive= 1I:1:6, 1I:1:7 / CachingLogicalDrive= 2 / "
                                               "CachedLogicalDrive= 1 / RAID= 1"))
                    .isClean());
    const std::string sameController =
        "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 1 / WriteCache= 50";
    const Outcome rebuilt = cached.apply(script(sameController), {"-reset"});
    const Outcome rebuiltOnTwin = CommandRunner(serverOf({mixedController()})).apply(script(sameController));
    EXPECT_TRUE(rebuiltOnTwin.isClean()) << rebuiltOnTwin;
    EXPECT_EQ(rebuilt.status, rebuiltOnTwin.status) << rebuilt;
    EXPECT_EQ(rebuilt.errors, rebuiltOnTwin.errors);
    EXPECT_TRUE(shows(cached.capture(), "ReadCache= 50 / WriteCache= 50")) << cached.capture();
}

/// A controller that its section sets to HBA mode makes no logical drive of the drives that the clearing frees, so
/// Method= Auto is refused before the clearing with the blank twin's error. A later controller, which is not cleared,
/// is judged as it stands: it keeps its logical drives, which are in the way of the HBA mode, and a blank one makes
/// none once it is set; its flash as the first one's.
TEST(ResetAutomatic, RefusesBeforeClearingAControllerThatItsSectionSetsToHbaMode)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / ";
    json pendingPatch = json::parse(kInUse);
    pendingPatch["pendingModeFlags"] = 8;
    const std::string inUseInPendingHbaMode = pendingPatch.dump();
    const struct {
        const char* name;
        const char* secondLogicalDrives; // null for a server of one controller
        std::string statements;
        std::vector<int> errors;
    } cases[] = {
        {"the cleared controller", nullptr, automatic + "HbaMode= Yes", {3009}},
        {"a later block for the cleared controller, which finds what the automatic configuration has made",
         nullptr,
         automatic + "Controller= Slot 1 / HbaMode= Yes",
         {3002}},
        {"a later block for the cleared controller that clears what the automatic configuration has made",
         nullptr,
         automatic + "Controller= Slot 1 / ClearConfigurationWithDataLoss= Yes / HbaMode= Yes",
         {3009}},
        {"a later controller that keeps its logical drives",
         kInUse,
         automatic + "Controller= Slot 2 / HbaMode= Yes",
         {3002}},
        {"a later blank controller", "{}", automatic + "Controller= Slot 2 / HbaMode= Yes", {3009}},
        // Its logical drives are in the way of turning the pending mode off, and the run goes on to the automatic
        // configuration, which the mode refuses.
        {"a later controller whose logical drives keep it in a pending HBA mode",
         inUseInPendingHbaMode.c_str(),
         automatic + "Controller= Slot 2 / HbaMode= No",
         {3002, 3009}},
        {"a later controller's flash of a file that is not there",
         kInUse,
         automatic + "Controller= Slot 2 / Firmware= no-such-image.bin",
         {3031, 3032}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto serverWith = [&](const char* firstLogicalDrives) {
            std::vector<json> controllers = {controllerWith(firstLogicalDrives)};
            if (row.secondLogicalDrives) {
                controllers.push_back(controllerWith(row.secondLogicalDrives));
                controllers.back()["slot"] = 2;
            }
            return serverOf(controllers);
        };
        CommandRunner tool(serverWith(kInUse));
        const Outcome outcome = tool.apply(script(row.statements), {"-reset"});
        const Outcome onTwin = CommandRunner(serverWith("{}")).apply(script(row.statements));

        EXPECT_EQ(outcome.errorCodes(), row.errors) << outcome;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }
}

/// A blank controller whose HBA mode waits for the next restart hides nothing, and a section that turns the mode off
/// takes it out of it before the automatic configuration: -reset builds there as the same script does without it.
TEST(ResetAutomatic, BuildsOnABlankControllerThatItsSectionTakesOutOfAPendingHbaMode)
{
    const std::string statements = "Action= Configure / Method= Auto / Controller= Slot 1 / HbaMode= No";
    json pending = controllerWith();
    pending.merge_patch(json::parse(R"({"pendingModeFlags": 8})"));
    CommandRunner tool(serverOf({pending}));
    CommandRunner plain(serverOf({pending}));
    const Outcome outcome = tool.apply(script(statements), {"-reset"});
    const Outcome without = plain.apply(script(statements));

    EXPECT_TRUE(without.isClean()) << without;
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(outcome.writes(), Not(IsEmpty()));
    // The same logical drives, whose written configuration counts the writes that made it.
    const auto layout = [](const CommandRunner& runner) {
        json drives = json::parse(runner.machineText())["controllers"][0]["logicalDrives"];
        for (json& drive : drives) {
            drive.erase("config");
            drive.erase("contents");
        }
        return drives;
    };
    EXPECT_EQ(layout(tool), layout(plain));
}

/// HBA mode, running or pending, keeps a controller's arrays unread, and refuses a new array and the automatic
/// configuration whatever the controller holds. A script whose first array is a new one is refused so, plain or with
/// -reset, with the error of a blank controller in that mode, before anything is sent. Where it names an array past
/// those that the tree shows, where only the clear would act, or where a read failed, nobody can tell what it would act
/// on, and the run says that the configuration could not be read.
TEST(Reset, RefusesAsABlankControllerWhereHbaModeKeepsTheArraysUnread)
{
    constexpr char kPending[] = R"({"pendingModeFlags": 8})";
    const std::string custom = "Action= Configure / Method= Custom / Controller= Slot 1 / ";
    const std::string array = "Array= A / Drive= 1I:1:6, 1I:1:7 / LogicalDrive= 1 / RAID= 1";
    const struct {
        const char* name;
        std::string statements;
        bool isReset;
        int error;
        bool failsARead = false;
    } cases[] = {
        {"a new array", custom + array, true, 2829},
        {"a new array, plain", custom + array, false, 2829},
        {"a new array after the settings", custom + "RebuildPriority= Low / " + array, true, 2829},
        {"one-drive arrays", custom + "ArrayR0= 1I:1:6, 1I:1:7", true, 3105},
        {"the automatic configuration", "Action= Configure / Method= Auto / Controller= Slot 1", true, 3009},
        {"an array past those shown", custom + "Array= C / Drive= 1I:1:6 / LogicalDrive= 3", true, 3002},
        {"a later array past those shown",
         custom + "Array= B / Drive= 1I:1:6 / LogicalDrive= 3 / Array= A / Drive= 1I:1:7 / LogicalDrive= 4", true,
         3002},
        // A setting that is not compared with what the controller holds, so that the clear is all that would act.
        {"the clear alone", custom + "ChassisName= Rack 7", true, 3002},
        {"a configuration read that failed", custom + array, true, 3002, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Arguments options = row.isReset ? Arguments{"-reset"} : Arguments{};
        json pending = controllerWith(kInUse);
        pending.merge_patch(json::parse(kPending));
        CommandRunner tool(serverOf({pending}));
        if (row.failsARead) {
            // The last sense of the configuration, in the reading that the refusal judges from.
            const Outcome clean = CommandRunner(serverOf({pending})).apply(script(row.statements), options);
            const auto sense = std::ranges::find(clean.commands.rbegin(), clean.commands.rend(), kSenseConfiguration,
                                                 &LoggedCommand::opcode);
            ASSERT_NE(sense, clean.commands.rend());
            tool.failingCommand(sense->number);
        }
        const Outcome outcome = tool.apply(script(row.statements), options);

        EXPECT_THAT(outcome.errorCodes(), ElementsAre(row.error)) << outcome;
        EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
        if (row.error == 3002)
            continue;
        json twin = controllerWith();
        twin.merge_patch(json::parse(kPending));
        const Outcome onTwin = CommandRunner(serverOf({twin})).apply(script(row.statements));
        EXPECT_EQ(outcome.errors, onTwin.errors);
    }
}

/// The automatic configuration makes an array of the largest free drive and the others of its interface, each filled
/// with logical drives of the largest size that the controller takes, until no free drive is left: a boot volume beyond
/// those that it makes of the drives that the clearing frees is refused before the clearing with the blank twin's
/// error, and the last that it makes is set.
TEST(ResetAutomatic, JudgesTheBootVolumeByTheLogicalDrivesThatTheAutomaticConfigurationMakes)
{
    const struct {
        const char* name;
        std::function<json(const char*)> controller;
        int made;
    } cases[] = {
        // Eight alike drives: one array, its largest drive the spare.
        {"alike", [](const char* changes) { return controllerWith(changes); }, 1},
        // The SATA drive alone, then the four SAS drives and the three SSDs, without a spare: of the largest
        // drive's interface only one drive is free.
        {"mixed", [](const char* changes) { return mixedController(changes); }, 3},
        // A RAID 5 of seven drives holds six drives of 512000 MiB, which takes two logical drives of at most 2 TiB.
        {"without large logical drives",
         [](const char* changes) {
             json controller = controllerWith(changes);
             controller["features"]["largeLogicalDrives"] = false;
             return controller;
         },
         2},
        // A RAID 60 of eight drives of 1 TiB in two parity groups, as the creation groups them where the automatic
        // configuration names the level alone, holds four drives' worth: two logical drives of at most 2 TiB.
        {"without large logical drives, in parity groups",
         [](const char* changes) {
             json controller = controllerWith(changes, 9);
             controller["features"].update({{"largeLogicalDrives", false}, {"raid60", true}});
             for (json& drive : controller["drives"])
                 drive["blocks"] = 2097154048;
             return controller;
         },
         2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string beyond = "Action= Configure / Method= Auto / Controller= First / BootVolumeSecondary= " +
                                   std::to_string(row.made + 1);
        CommandRunner tool(serverOf({row.controller(kInUse)}));
        const Outcome outcome = tool.apply(script(beyond), {"-reset"});
        const Outcome onTwin = CommandRunner(serverOf({row.controller("{}")})).apply(script(beyond));
        EXPECT_THAT(onTwin.errorCodes(), ElementsAre(3002)) << onTwin;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));

        CommandRunner building(serverOf({row.controller(kInUse)}));
        const Outcome built =
            building.apply(script("Action= Configure / Method= Auto / Controller= First / BootVolumePrimary= " +
                                  std::to_string(row.made)),
                           {"-reset"});
        EXPECT_EQ(built.status, 0) << built;
        EXPECT_THAT(dataOn(building), SizeIs(row.made)) << built;
    }

    // A later controller keeps what it holds, and where it has nothing free it gains nothing; a blank one gains what
    // the automatic configuration makes of its free drives, one mirror. Either's boot volume is judged by those before
    // the first controller is cleared.
    json blank = controllerWith("{}", 2);
    blank["slot"] = 2;
    CommandRunner filling(serverOf({blank}));
    ASSERT_TRUE(filling
                    .apply(script("Action= Configure / Method= Custom / Controller= Slot 2 / Array= A / "
                                  "Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= MAX"))
                    .isClean());
    const json full = filling.machine()["controllers"][0];
    const struct {
        const char* name;
        const json& later;
        int beyond;
    } laters[] = {{"full", full, 3}, {"blank", blank, 2}};
    for (const auto& later : laters) {
        for (const int target : {later.beyond, 1}) {
            SCOPED_TRACE(std::string(later.name) + " " + std::to_string(target));
            const std::string both =
                "Action= Configure / Method= Auto / Controller= All / BootVolumePrimary= " + std::to_string(target);
            CommandRunner tool(serverOf({mixedController(kInUse), later.later}));
            const Outcome outcome = tool.apply(script(both), {"-reset"});
            const Outcome onTwin = CommandRunner(serverOf({mixedController(), later.later})).apply(script(both));
            EXPECT_EQ(outcome.status, onTwin.status) << outcome;
            EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
            if (target == later.beyond) {
                EXPECT_THAT(onTwin.errorCodes(), ElementsAre(3002)) << onTwin;
                EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
                EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
            }
        }
    }
}

/// A later controller is not cleared: it keeps its logical drives, makes arrays of its free drives and fills the free
/// space of each array that it holds with logical drives of the largest size, each new one with the lowest number that
/// is free. A boot volume that names none of those, or a controller that refuses the automatic configuration as it
/// stands, as one in HBA mode does, is refused before the first controller is cleared, with the error of the same
/// script on a server whose first controller is blank; a block that turns off an HBA mode that only waits for the next
/// restart builds as there.
TEST(ResetAutomatic, JudgesALaterControllerByWhatItKeepsAndGains)
{
    // Two logical drives whose arrays have free space, and a mirror of the two free drives: five.
    const std::string twoBlocks = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2";
    const std::string logIn = " / EncryptionUser= crypto / EncryptionPassword= Off1cer!pw";
    const char* gapOfTwo = R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1]},
                                                {"number": 4, "raid": "1", "dataDrives": [2, 3]}]})";
    const char* keysNotReady = R"({"encryption": {"enabled": true, "standalone": true, "keysNotReady": true,
                                   "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01"}})";
    // Drives of 1.8 TiB without large logical drives: array A's free space takes two logical drives of the level that
    // the run asks for, and array B's one, which follow the mirror of the free drives: six.
    const std::string overTheSizeLimit = [] {
        json patch = {{"features", {{"largeLogicalDrives", false}}}};
        for (int bay = 1; bay <= 8; ++bay)
            patch["drives"].push_back({{"port", "1I"}, {"box", 1}, {"bay", bay}, {"blocks", 3907029168}});
        return patch.dump();
    }();
    // The same without free drives, array B of four: the run asks for array A's default level, RAID 5, which array B
    // takes too, three logical drives of it where its own default would give two: seven.
    const std::string noFreeDrives = [&] {
        json patch = json::parse(overTheSizeLimit);
        patch["logicalDrives"] = json::parse(kInUse)["logicalDrives"];
        patch["logicalDrives"][1]["dataDrives"] = {3, 4, 5, 6};
        return patch.dump();
    }();
    const struct {
        const char* name;
        const char* laterChanges;
        std::string statements;
        std::vector<int> errors; // empty where it builds
    } cases[] = {
        {"the last logical drive that it gains", "{}", twoBlocks + " / BootVolumePrimary= 5", {}},
        {"free space over the size limit, the last that it gains",
         overTheSizeLimit.c_str(),
         twoBlocks + " / BootVolumePrimary= 6",
         {}},
        {"free space over the size limit, one beyond",
         overTheSizeLimit.c_str(),
         twoBlocks + " / BootVolumeSecondary= 7",
         {3002}},
        {"without free drives, the last that it gains at the level asked for",
         noFreeDrives.c_str(),
         twoBlocks + " / BootVolumePrimary= 7",
         {}},
        {"without free drives, one beyond", noFreeDrives.c_str(), twoBlocks + " / BootVolumeSecondary= 8", {3002}},
        {"one beyond", "{}", twoBlocks + " / BootVolumeSecondary= 6", {3002}},
        // Free space of less than 2 TiB in either array, which one logical drive fills without large logical drives.
        {"without large logical drives, the last that it gains",
         R"({"features": {"largeLogicalDrives": false}})",
         twoBlocks + " / BootVolumePrimary= 5",
         {}},
        {"without large logical drives, one beyond",
         R"({"features": {"largeLogicalDrives": false}})",
         twoBlocks + " / BootVolumeSecondary= 6",
         {3002}},
        // Logical drives 1 and 4 on full arrays, and a RAID 5 of the free drives with a spare, which takes number 2: a
        // new logical drive takes the lowest number that is free.
        {"numbered with a gap, the one above it", gapOfTwo, twoBlocks + " / BootVolumePrimary= 4", {}},
        {"numbered with a gap, the number that it gains", gapOfTwo, twoBlocks + " / BootVolumePrimary= 2", {}},
        {"numbered with a gap, one that stays free", gapOfTwo, twoBlocks + " / BootVolumeSecondary= 3", {3002}},
        {"numbered with a gap, gaining nothing",
         R"({"logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2, 3]},
                               {"number": 3, "raid": "5", "dataDrives": [4, 5, 6, 7]}]})",
         twoBlocks + " / BootVolumePrimary= 2",
         {3002}},
        {"in HBA mode", R"({"hbaMode": true})", twoBlocks, {3009}},
        {"in HBA mode, which its block cannot end before a restart",
         R"({"hbaMode": true})",
         twoBlocks + " / HbaMode= No",
         {3009}},
        {"in HBA mode from the next restart", R"({"pendingModeFlags": 8})", twoBlocks, {3009}},
        {"blank, in HBA mode from the next restart",
         R"({"pendingModeFlags": 8, "logicalDrives": []})",
         twoBlocks,
         {3009}},
        {"blank, its block ends the HBA mode to come",
         R"({"pendingModeFlags": 8, "logicalDrives": []})",
         twoBlocks + " / HbaMode= No",
         {}},
        {"all controllers, in HBA mode",
         R"({"hbaMode": true})",
         "Action= Configure / Method= Auto / Controller= All",
         {3009}},
        // Encryption that takes no new volume, which a login does not end and turning encryption off does.
        {"encrypting without new volumes", keysNotReady, twoBlocks, {3009}},
        {"encrypting without new volumes, its block logs in", keysNotReady, twoBlocks + logIn, {3009}},
        {"blank, encrypting without new volumes, its block turns encryption off",
         R"({"logicalDrives": [], "encryption": {"enabled": true, "standalone": true, "keysNotReady": true,
             "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01"}})",
         twoBlocks + logIn + " / Encryption= Disable",
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json later = controllerWith(kInUse);
        later["slot"] = 2;
        later.merge_patch(json::parse(row.laterChanges));
        CommandRunner tool(serverOf({mixedController(kInUse), later}));
        CommandRunner twin(serverOf({mixedController(), later}));
        const Outcome outcome = tool.apply(script(row.statements), {"-reset"});
        const Outcome onTwin = twin.apply(script(row.statements));

        EXPECT_THAT(onTwin.errorCodes(), row.errors) << onTwin;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        if (row.errors.empty()) {
            // The same logical drives, whose written configuration counts the writes that made it, and whose host
            // disks follow those of the first controller.
            const auto layout = [](const CommandRunner& runner) {
                json drives = runner.machine()["controllers"][1]["logicalDrives"];
                for (json& drive : drives) {
                    for (const char* key : {"config", "contents", "disk"})
                        drive.erase(key);
                }
                return drives;
            };
            EXPECT_EQ(layout(tool), layout(twin));
            continue;
        }
        // Nothing is written but the later controller's login, which the refusal makes as the run would.
        for (const LoggedCommand& write : outcome.writes())
            EXPECT_TRUE(row.statements.ends_with(logIn) && write.line.find("slot=2 ") != std::string::npos)
                << write.line;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }
}

/// What the tree shows before the clearing of what turns on the logical drives is not held against a script: the
/// settings that the rebuilt controller takes, or only warns of, are applied after the clearing as before, also where
/// the controller held no logical drive to be offered them by.
TEST(Reset, AppliesTheSettingsThatTheRebuiltControllerTakes)
{
    const std::string mirror = " / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1";
    const struct {
        const char* name;
        const char* controller;
        const char* logicalDrives;
        std::string statements;
    } cases[] = {
        {"settings of every kind", "{}", kInUse,
         "ReadCache= 50 / WriteCache= 50 / SurfaceScanDelay= 3 / ParallelSurfaceScanCount= 2 / MNPDelay= 60 / "
         "QueueDepth= 8 / ExpandPriority= High / RebuildPriority= Low / PredictiveSpareActivation= Enable / "
         "CacheState= FlushEnable"},
        {"settings of a controller that held no logical drive", "{}", "{}",
         "ReadCache= 50 / WriteCache= 50 / SurfaceScanDelay= 3 / ParallelSurfaceScanCount= 2 / MNPDelay= 60 / "
         "ExpandPriority= High"},
        {"settings that the controller only warns of",
         R"({"features": {"latencyScheduler": false, "expansionAbility": false}})", kInUse,
         "Latency= Low / ExpandPriority= High"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json controller = controllerWith(row.logicalDrives);
        controller.merge_patch(json::parse(row.controller));
        CommandRunner tool(serverOf({controller}));
        const Outcome outcome = tool.apply(script(kConfigure + row.statements + mirror), {"-reset"});

        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("")) << outcome;
    }
}

/// The clearing turns predictive spare activation off, and the script's statement turns it on again before the arrays
/// are made, so what RAID 0 and its spares may have, and whether a drive that predicts its failure (1I:1:8) may join an
/// array, are judged in that mode, not in the one that the controller has before the clearing. The blank twin is the
/// controller as the clearing leaves it.
TEST(Reset, JudgesSparesInTheSpareActivationModeThatTheRunSets)
{
    constexpr char kRaid0WithSpare[] =
        "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:3 / LogicalDrive= 1 / RAID= 0";
    const std::string roamingRaid0 =
        "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / OnlineSpare= 1I:1:3 / LogicalDrive= 1 / "
        "RAID= 0";
    const struct {
        const char* name;
        bool isPredictive;
        std::string statements;
        int error; // 0: it builds
    } cases[] = {
        {"RAID 0 with a spare, the mode left as the clearing leaves it", true, kRaid0WithSpare, 2877},
        {"RAID 0 with a spare, the mode turned off", true,
         "PredictiveSpareActivation= Disable / " + std::string(kRaid0WithSpare), 2877},
        {"RAID 0 on an array of roaming spares", true,
         "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / LogicalDrive= 1 / RAID= 0", 2842},
        {"RAID 0 with a spare, the mode turned on", false,
         "PredictiveSpareActivation= Enable / " + std::string(kRaid0WithSpare), 0},
        {"RAID 0 with roaming spares, the mode turned on", false, "PredictiveSpareActivation= Enable / " + roamingRaid0,
         0},
        {"RAID 0 with roaming spares, the mode kept on", true, "PredictiveSpareActivation= Enable / " + roamingRaid0,
         0},
        // The first logical drive brings the legacy mode back, and the run asks for the script's mode again before
        // the next one.
        {"RAID 0 after the first logical drive of an array of roaming spares", false,
         "PredictiveSpareActivation= Enable / Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpareMode= AutoReplace / "
         "LogicalDrive= 1 / RAID= 1 / Size= 1000 / LogicalDrive= 2 / RAID= 0",
         0},
        {"a drive that predicts its failure, the mode turned on", false,
         "PredictiveSpareActivation= Enable / Array= A / Drive= 1I:1:7, 1I:1:8 / LogicalDrive= 1 / RAID= 1", 2829},
        {"a drive that predicts its failure, the mode that the clearing turns off", true,
         "Array= A / Drive= 1I:1:7, 1I:1:8 / LogicalDrive= 1 / RAID= 1", 0},
    };
    const auto serverWith = [](const char* logicalDrives, bool isPredictive) {
        json controller = controllerWith(logicalDrives);
        controller["drives"][7]["predictiveFailure"] = true;
        if (isPredictive)
            controller["parameters"]["driveConfigurationFlags"] = 128;
        return serverOf({controller});
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(serverWith(kInUse, row.isPredictive));
        const Outcome outcome = tool.apply(script(kConfigure + row.statements), {"-reset"});
        const Outcome onTwin = CommandRunner(serverWith("{}", false)).apply(script(kConfigure + row.statements));

        EXPECT_EQ(outcome.status, statusOf(row.error)) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        if (row.error == 0)
            continue;
        EXPECT_THAT(outcome.errorCodes(), Contains(row.error)) << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }

    // A controller without logical drives is not cleared and keeps its mode until its first logical drive brings the
    // legacy mode back, so -reset refuses with the configure's error, before anything.
    const std::string statements = script(kConfigure + roamingRaid0);
    const Outcome onBlank = CommandRunner(serverWith("{}", true)).apply(statements, {"-reset"});
    EXPECT_EQ(withoutChangesMade(onBlank.errors),
              withoutChangesMade(CommandRunner(serverWith("{}", true)).apply(statements).errors));
    EXPECT_THAT(onBlank.writes(), IsEmpty()) << onBlank;
}

/// The clearing frees the drives of the arrays, but leaves a drive that has failed as it is, and a caching array takes
/// only SSDs: where the creation of an array or of one-drive arrays refuses the drives that the script gives it, -reset
/// refuses before the clearing, as the blank twin refuses. Drives 1I:1:6 to 1I:1:8 are smaller SSDs; 1I:1:5 of array B
/// and the free 1I:1:7 have failed.
TEST(Reset, RefusesBeforeClearingDrivesThatTheCreationRefuses)
{
    const struct {
        std::string statements;
        int error;
    } cases[] = {
        {"Array= A / Drive= 1I:1:1, 1I:1:5 / LogicalDrive= 1 / RAID= 1", 2829},
        {"Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / Array= B / Drive= 1I:1:7 / LogicalDrive= 2", 2829},
        {"Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / ArrayR0= 1I:1:6, 1I:1:7", 3105},
        {"ArrayR0= *", 3105},
        // A count takes the largest free drives.
        {"Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / CachingArray= B / Drive= 2 / CachingLogicalDrive= 2 / "
         "CachedLogicalDrive= 1",
         2829},
    };
    const auto serverWith = [](const char* logicalDrives) {
        json controller = controllerWith(logicalDrives);
        for (int index = 5; index < 8; ++index)
            controller["drives"][index].update({{"interface", "SASSSD"}, {"blocks", 209717248}});
        for (const int index : {4, 6})
            controller["drives"][index]["failed"] = true;
        return serverOf({controller});
    };
    for (const auto& [statements, error] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverWith(kInUse));
        const Outcome outcome = tool.apply(script(kConfigure + statements), {"-reset"});
        const Outcome onTwin = CommandRunner(serverWith("{}")).apply(script(kConfigure + statements));

        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_THAT(dataOn(tool), ElementsAre("first", "second"));
    }

    // The drives that have not failed still build, and SSDs make a caching array.
    CommandRunner tool(serverWith(kInUse));
    const Outcome outcome = tool.apply(
        script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 500000 / "
                            "ArrayR0= 1I:1:3 / CachingArray= C / Drive= 1I:1:6, 1I:1:8 / CachingLogicalDrive= 3 / "
                            "CachedLogicalDrive= 1 / RAID= 1 / Size= 20400"),
        {"-reset"});
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(dataOn(tool), ElementsAre("", "", ""));
}

TEST(Matching, FindsTheControllersThatAScriptNames)
{
    const struct {
        const char* reference;
        Arguments options;
        std::size_t inSlot1, inSlot2;
    } cases[] = {
        {"All", {}, 1, 1},
        {"all", {}, 1, 1},
        {"First", {}, 1, 0},
        {"first", {}, 1, 0},
        {"slot2", {}, 0, 1},
        {"SerialNumber Second", {}, 0, 1},
        {"First", {"-slot", "2"}, 0, 1},
    };
    for (const auto& row : cases) {
        // The XML form takes the reference as written, the ini form in capitals.
        for (const std::string& text :
             {script("Action= Configure / Method= Custom / Controller= " + std::string(row.reference) +
                     " / ArrayR0= 1"),
              "<?xml version=\"1.0\"?>\n<Config.document><Action>Configure</Action><Method>Custom</Method>"
              "<Controller ID=\"" +
                  std::string(row.reference) + "\"><ArrayR0>1</ArrayR0></Controller></Config.document>\n"}) {
            SCOPED_TRACE(text);
            CommandRunner tool(
                serverOf({controllerWith(R"({"slot": 2, "serial": "SECOND"})", 1), controllerWith("{}", 1)}));
            const Outcome outcome = tool.apply(text, row.options);
            EXPECT_TRUE(outcome.isClean()) << outcome;
            EXPECT_EQ(dataOn(tool, 1).size(), row.inSlot1);
            EXPECT_EQ(dataOn(tool, 0).size(), row.inSlot2);
        }
    }
}

TEST(Matching, AnyProblemKeepsEveryControllerUntouched)
{
    const std::pair<std::string, std::string> cases[] = {
        {kConfigure + "ArrayR0= 1 / Controller= Slot 9",
         "ERROR: (2819) Invalid Controller \"SLOT 9\". Controller not found.\n"},
        {"Action= Configure / Method= Custom / ArrayR0= 1",
         "ERROR: (2819) Invalid Controller \"\". Controller not found.\n"},
        {kConfigure + "ArrayR0= 1 / Controller= All",
         "ERROR: (2819) Invalid Controller \"Controller=ALL\" cannot be mixed with specific controllers.\n"},
    };
    CommandRunner tool(serverOf({controllerWith(kInUse)}));
    for (const auto& [statements, errors] : cases) {
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        EXPECT_EQ(outcome.errors, errors);
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }

    const Outcome undefined = tool.apply(script(kConfigure + "Array= A / OnlineSpare= $missing"), {"-reset"});
    EXPECT_NE(undefined.status, 0);
    EXPECT_THAT(undefined.writes(), IsEmpty());
}

TEST(Matching, FirstDoesNotFallToTheSecondControllerWhenTheFirstIsSilent)
{
    CommandRunner tool(twoControllersInUse());
    const std::string server = tool.machineText();
    const std::string resetFirst = script("Action= Configure / Method= Custom / Controller= First");
    const Outcome sound = tool.apply(resetFirst, {"-reset"});
    ASSERT_TRUE(sound.isClean()) << sound;

    // Every command before the second controller is first asked for its configuration data, whatever the discovery
    // sends first; one of them failing must at least once leave the first controller unanswered.
    int silenced = 0;
    for (const LoggedCommand& command : sound.commands) {
        if (command.protocol == "bmic" && command.line.find("slot=2") != std::string::npos)
            break;
        tool.setMachine(server);
        silenced += !tool.failingCommand(command.number).apply(resetFirst, {"-reset"}).isClean();
        EXPECT_THAT(dataOn(tool, 1), ElementsAre("first", "second")) << command.line;
    }
    EXPECT_GT(silenced, 0);
}

// A controller that did not answer is missing from the list as one that is not there, and may be the one named.
TEST(Matching, ASlotThatDidNotAnswerIsNotCalledMissing)
{
    CommandRunner tool(twoControllersInUse());
    const std::string server = tool.machineText();
    const std::string resetSecond = script("Action= Configure / Method= Custom / Controller= Slot 2");
    const Outcome sound = tool.apply(resetSecond, {"-reset"});
    ASSERT_TRUE(sound.isClean()) << sound;

    const auto firstToSlot2 = std::ranges::find_if(sound.commands, [](const LoggedCommand& command) {
        return command.protocol == "bmic" && command.line.find("slot=2") != std::string::npos;
    });
    ASSERT_NE(firstToSlot2, sound.commands.end());
    tool.setMachine(server);
    const Outcome outcome = tool.failingCommand(firstToSlot2->number).apply(resetSecond, {"-reset"});
    EXPECT_EQ(outcome.errors, "ERROR: (3002) Command Failed, not every controller could be read.\n");
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

/// When the first reading misses an array, the letters of the others move down. A later, whole reading keeps them, so a
/// script would change another array than the one that it names.
TEST(Matching, AControllerThatWasReadInPartIsLeftAloneAndTheOthersAreNot)
{
    CommandRunner tool(twoControllersInUse());
    const std::string server = tool.machineText();
    const auto spareFor = [](int slot) {
        return script("Action= Reconfigure / Method= Custom / Controller= Slot " + std::to_string(slot) +
                      " / Array= B / OnlineSpare= 1I:1:6");
    };
    const auto spares = [&](int controller) {
        const json machine = tool.machine();
        std::vector<json> found;
        for (const json& drive : machine["controllers"][controller]["logicalDrives"])
            found.push_back(drive.value("spareDrives", json::array()));
        return found;
    };
    const Outcome sound = tool.apply(spareFor(1));
    ASSERT_TRUE(sound.isClean()) << sound;
    const std::vector<json> wanted = spares(0);

    int refused = 0;
    for (const LoggedCommand& command : sound.commands) {
        const bool readsFirstLogicalDrive = command.opcode == kSenseConfiguration &&
                                            command.line.find("slot=1") != std::string::npos &&
                                            command.line.find("cdb=260000") != std::string::npos;
        if (!readsFirstLogicalDrive)
            continue;
        SCOPED_TRACE(command.line);
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(command.number).apply(spareFor(1));
        if (outcome.isClean()) {
            EXPECT_EQ(spares(0), wanted);
            continue;
        }
        if (outcome.errors.find("could not be read. Controller: \"SLOT 1\"") == std::string::npos)
            continue;

        // Refused before anything was done, and a script for the other controller is not held up.
        ++refused;
        EXPECT_THAT(outcome.writes(), IsEmpty());
        tool.setMachine(server);
        const Outcome elsewhere = tool.failingCommand(command.number).apply(spareFor(2));
        EXPECT_TRUE(elsewhere.isClean()) << elsewhere;
        EXPECT_EQ(spares(1), wanted);
    }
    EXPECT_GT(refused, 0);
}

// Two blocks that name one controller name it once: what could not be read of it is said once, plain and with -reset.
TEST(FailedReads, AControllerThatTwoBlocksNameIsSaidOnceToBeUnread)
{
    const auto twoBlocks = [](const std::string& array) {
        return script(kConfigure + array + " / Drive= 2I:1:6 / RAID= 0 / Size= 1000 / Controller= Slot 1 / " +
                      "ReadCache= 50");
    };
    const struct {
        std::string statements;
        Arguments options;
    } runs[] = {
        {twoBlocks("Array= C / LogicalDrive= 4"), {}},
        {twoBlocks("Array= A / LogicalDrive= 1"), {"-reset"}},
    };
    for (const auto& [statements, options] : runs) {
        SCOPED_TRACE(statements);
        CommandRunner tool(example("configured.json"));
        const Outcome sound = tool.apply(statements, options);
        ASSERT_TRUE(sound.isClean()) << sound;
        // A failed read of the first reading is made again; one of each logical drive after it refuses the run.
        constexpr int kLogicalDrives = 3;
        int refused = 0;
        for (const LoggedCommand& command : sound.commands) {
            if (command.isWrite || refused == kLogicalDrives)
                break;
            if (command.opcode != kSenseConfiguration)
                continue;
            tool.setMachine(example("configured.json"));
            const Outcome outcome = tool.failingCommand(command.number).apply(statements, options);
            if (outcome.isClean())
                continue;
            SCOPED_TRACE(command.line);
            ++refused;
            EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
            EXPECT_THAT(outcome.errors, HasSubstr("the configuration of the controller could not be read.")) << outcome;
            EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        }
        EXPECT_GT(refused, 0);
    }
}

TEST(Locking, AControllerThatIsLockedElsewhereKeepsAllUntouched)
{
    json server = json::parse(twoControllersInUse());
    server["host"]["semaphores"] = {"/dedor.lock.ACH3A" +
                                    std::to_string(Common::crc32Of("/sys/devices/pci0000:00/0000:04:00.0"))};
    const Outcome outcome = CommandRunner(server.dump()).apply(script(kAutomatic), {"-reset"});

    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3102));
    EXPECT_THAT(outcome.errors, testing::EndsWith(" (SLOT 2)\n"));
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

/// Signals whose default action would end the run: an interrupt, limits that a scheduler sets, a power-failure notice,
/// the signals of a faulting instruction sent by another process, and the real-time ones.
struct EndingSignal {
    const char* name;
    int number;
};

const EndingSignal kEndingSignals[] = {
    {"Interrupt", SIGINT},       {"CpuTimeLimit", SIGXCPU}, {"FileSizeLimit", SIGXFSZ}, {"PowerFailure", SIGPWR},
    {"VirtualAlarm", SIGVTALRM}, {"Profiling", SIGPROF},    {"StackFault", SIGSTKFLT},  {"InputOutput", SIGIO},
    {"BusError", SIGBUS},        {"Trap", SIGTRAP},         {"BadSystemCall", SIGSYS},  {"FirstRealTime", SIGRTMIN},
    {"LastRealTime", SIGRTMAX},
};

struct LockingOnSignal : testing::TestWithParam<EndingSignal> {};

TEST_P(LockingOnSignal, ARunThatItEndsLeavesNoLockBehind)
{
    const std::string server = serverOf({controllerWith()});
    const std::string statements = script(kConfigure + "ArrayR0= 1");
    CommandRunner tool(server);
    const int write = firstWrite(tool.apply(statements), kSetConfiguration);

    tool.setMachine(server);
    const Outcome ended = tool.interruptedAfter(write - 1, GetParam().number).apply(statements);
    EXPECT_EQ(ended.status, GetParam().number) << ended;
    EXPECT_FALSE(tool.exists("error.ini"));
    EXPECT_TRUE(tool.apply(statements).isClean());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LockingOnSignal, testing::ValuesIn(kEndingSignals),
                         [](const testing::TestParamInfo<EndingSignal>& signal) {
                             return std::string(signal.param.name);
                         });

TEST(Locking, ALockHeldElsewhereGoesWithItsNameAfterAnInterruptedRun)
{
    json server = json::parse(twoControllersInUse());
    server["host"]["semaphores"] = {"/dedor.lock.ACH3A" +
                                    std::to_string(Common::crc32Of("/sys/devices/pci0000:00/0000:04:00.0"))};
    CommandRunner tool(server.dump());
    EXPECT_EQ(tool.interruptedAfter(1).apply(script(kAutomatic), {"-reset"}).status, SIGINT);

    // The other process has let go of the controller.
    server.erase("host");
    tool.setMachine(server.dump());
    const Outcome outcome = tool.apply(script(kAutomatic), {"-reset"});
    EXPECT_THAT(outcome.errorCodes(), IsEmpty()) << outcome;
}

TEST(Automatic, UsesFreeSpaceOnceAndReportsItsFailure)
{
    const std::string server = serverOf({controllerWith(
        R"({"logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 400000, "data": "a"}]})",
        3)});
    CommandRunner tool(server);

    const Outcome first = tool.apply(script(kAutomatic));
    EXPECT_TRUE(first.isClean()) << first;
    EXPECT_TRUE(shows(tool.capture(), "Array= A / LogicalDrive= 1 / LogicalDrive= 2 / RAID= 5 / Size= 624000"));
    EXPECT_THAT(dataOn(tool), ElementsAre("a", ""));
    EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"][1]["offset"], 409600000);

    const Outcome second = tool.apply(script(kAutomatic));
    EXPECT_TRUE(second.isClean()) << second;
    EXPECT_THAT(second.writes(), IsEmpty());

    tool.setMachine(server);
    const Outcome failed = tool.failingCommand(firstWrite(first, kSetConfiguration)).apply(script(kAutomatic));
    EXPECT_THAT(failed.errorCodes(), ElementsAre(3009));
    EXPECT_EQ(failed.status, 193);
}

TEST(Automatic, KeepsASpareFromFourDrivesOnAndIgnoresArraySections)
{
    CommandRunner tool(serverOf({controllerWith("{}", 3), controllerWith(R"({"slot": 2})", 4)}));
    const Outcome outcome = tool.apply(script(kAutomatic + "RebuildPriority= Low / ArrayR0= *"));

    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_TRUE(shows(tool.capture(),
                      "RebuildPriority= Low / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / OnlineSpare= No / RAID= 5 / "
                      "RebuildPriority= Low / Drive= 1I:1:2, 1I:1:3, 1I:1:4 / OnlineSpare= 1I:1:1 / RAID= 5"));
}

TEST(Automatic, ResetClearsTheFirstControllerOnly)
{
    CommandRunner tool(twoControllersInUse());
    const Outcome outcome = tool.apply(script(kAutomatic), {"-reset"});

    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(dataOn(tool, 0), ElementsAre(""));
    EXPECT_THAT(dataOn(tool, 1), testing::IsSupersetOf({"first", "second"}));
}

/// A drive that could not be identified is in the tree without its place or state. Before the run, the automatic
/// configuration would leave it out; between its steps, it would take the array of that drive to be full.
TEST(Automatic, ADriveThatCannotBeIdentifiedLeavesNothingUnconfiguredUnreported)
{
    const std::string server = serverOf({controllerWith(
        R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020, "data": "a"}]})", 3)});
    CommandRunner tool(server);
    const Outcome sound = tool.apply(script(kAutomatic));
    ASSERT_TRUE(sound.isClean()) << sound;
    const std::string built = comparable(captureAsRead(tool));
    ASSERT_TRUE(shows(built, "Array= A / LogicalDrive= 1 / LogicalDrive= 3 / Array= B / Drive= 1I:1:3"));

    // Before the run, each identify of the free drive; after the first write, each of a drive of array A.
    const int firstWritten = sound.writes().front().number;
    int reported = 0;
    for (const LoggedCommand& command : sound.commands) {
        const std::string drive = command.line.substr(command.line.find("cdb=") + 4, 6);
        if (command.opcode != kIdentifyPhysicalDrive || drive != (command.number < firstWritten ? "260002" : "260001"))
            continue;
        SCOPED_TRACE(command.line);
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(command.number).apply(script(kAutomatic));
        if (outcome.isClean()) {
            EXPECT_EQ(comparable(captureAsRead(tool)), built);
        } else {
            EXPECT_THAT(outcome.errorCodes(), testing::Not(IsEmpty()));
            ++reported;
        }
    }
    EXPECT_GT(reported, 0);
}

/// After the first logical drive of a controller, the library writes the cache settings back from a reading. Where that
/// reading failed, the cache of the new logical drive is off.
TEST(Configure, ALogicalDriveLeftWithoutTheCacheThatItAskedForIsReported)
{
    const std::string server = serverOf({controllerWith(kInUse)});
    const std::string statements = script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1");
    CommandRunner tool(server);
    const Outcome sound = tool.apply(statements, {"-reset"});
    ASSERT_TRUE(sound.isClean()) << sound;
    ASSERT_TRUE(shows(tool.capture(), "LogicalDrive= 1 / Caching= Enabled"));

    // A failed read that the defaults of the first logical drive would be taken from keeps them from being applied, and
    // so from taking the cache away: the run ends with the error that says that they were not.
    const int creation = firstWrite(sound, kSetConfiguration);
    const int lastWrite = sound.writes().back().number;
    int failedReadsThatTookEffect = 0;
    for (const LoggedCommand& command : sound.commands) {
        const bool readsCache = command.opcode == kSenseConfiguration || command.opcode == kSenseCacheConfiguration;
        if (command.number <= creation || command.number > lastWrite || !readsCache)
            continue;
        SCOPED_TRACE(command.line);
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(command.number).apply(statements, {"-reset"});
        if (outcome.status != 0) {
            const bool saysSo = outcome.errors.find("settings were not") != std::string::npos;
            failedReadsThatTookEffect += saysSo ? 1 : 0;
            EXPECT_TRUE(!saysSo || outcome.errors.find("Changes made by this run: ") != std::string::npos) << outcome;
            continue;
        }
        if (shows(tool.capture(), "LogicalDrive= 1 / Caching= Enabled"))
            continue;
        EXPECT_THAT(outcome.warningCodes(), Contains(4006));
        EXPECT_THAT(outcome.errors, HasSubstr("Warning: (4006) Unable to set the Cache Module for this volume. "
                                              "The Cache Module may be missing or have a bad status, or the "
                                              "controller may not support a cache, Logical Drive = 1"));
    }
    EXPECT_GT(failedReadsThatTookEffect, 0);
}

TEST(RoundTrip, ACaptureRebuildsItsServer)
{
    const std::string mirrors = Common::replaceAll(kArrayB, "1000", "1020");
    const std::string cached = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / Size= 204000 / "
                               "Array= B / Drive= 1I:1:6 / LogicalDrive= 2 / Size= 1020 / "
                               "CachingArray= C / Drive= 1I:1:7, 1I:1:8 / "
                               "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / RAID= 1 / Size= 20400";
    const struct {
        json controller;
        std::string statements;
        const char* file;
        int warning = 0;
    } cases[] = {
        {controllerWith(), kArrayA + mirrors, "server.ini"},
        {controllerWith(), kArrayA + mirrors, "server.xml"},
        {controllerWith(R"({"mixedMode": true})"), kArrayA + mirrors, "server.ini", 4009},
        {controllerWith(R"({"mixedMode": true})"), kArrayA + mirrors, "server.xml", 4009},
        {mixedController(), cached, "server.ini", 3001},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.controller.dump() + row.file);
        CommandRunner original(serverOf({row.controller}));
        ASSERT_EQ(original.apply(script(kConfigure + row.statements)).errors, "");
        const std::string captured = original.capture(row.file);

        CommandRunner copy(serverOf({row.controller}));
        copy.write("output.txt", "mine");
        const Outcome outcome = copy.apply(captured);

        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_THAT(outcome.warningCodes(), testing::Each(row.warning)) << outcome.errors;
        EXPECT_EQ(comparable(copy.capture(row.file)), comparable(captured));
        EXPECT_EQ(copy.read("output.txt"), "mine");
    }
}

/// Reads fail once for each kind of command and stage of the run; every write fails once.
std::vector<int> commandsWorthFailing(const Outcome& run)
{
    std::vector<int> numbers;
    std::set<unsigned> sinceLastWrite;
    for (const LoggedCommand& command : run.commands) {
        if (command.isWrite)
            sinceLastWrite.clear();
        if (command.protocol == "bmic" && sinceLastWrite.insert(command.opcode).second)
            numbers.push_back(command.number);
    }
    return numbers;
}

TEST(Configure, NoFailingCommandCostsDataOrGoesUnreported)
{
    const std::string server = serverOf({controllerWith(
        R"({"logicalDrives": [{"number": 1, "dataDrives": [0], "sizeMiB": 1020, "data": "mine"}]})", 4)});
    const std::string statements = script(kConfigure + "Array= Next / Drive= * / OnlineSpare= 1 / LogicalDrive= Next");
    CommandRunner tool(server);
    const auto layout = [&] {
        json drives = tool.machine()["controllers"][0]["logicalDrives"];
        json layouts;
        for (json& drive : drives)
            layouts.push_back(
                {drive["data"], drive["dataDrives"], drive["spareDrives"], drive["raid"], drive["blocks"]});
        return layouts;
    };
    const Outcome sound = tool.apply(statements);
    ASSERT_TRUE(sound.isClean()) << sound;
    const json wanted = layout();

    for (const int number : commandsWorthFailing(sound)) {
        SCOPED_TRACE(sound.commands[number - 1].line);
        tool.setMachine(server);
        const Outcome outcome = tool.failingCommand(number).apply(statements);

        EXPECT_EQ(layout()[0], wanted[0]);
        if (outcome.status == 0) {
            EXPECT_EQ(layout(), wanted);
        }
    }
}

TEST(Examples, BuildWhatTheySay)
{
    const std::pair<const char*, const char*> examples[] = {
        {"system-and-data.ini", "Array= A / RAID= 1 / Array= B / OnlineSpare= 2I:1:6 / RAID= 6"},
        {"one-volume-per-drive.ini", "Array= H / LogicalDrive= 8 / RAID= 0"},
        {"automatic.ini", "Array= A / RAID= 6 / Array= B / RAID= 1"},
        {"mirror.xml", "Array= A / Drive= 1I:1:1, 1I:1:2 / RAID= 1"},
    };
    for (const auto& [name, captured] : examples) {
        SCOPED_TRACE(name);
        CommandRunner tool(example("blank.json"));
        const Outcome outcome = tool.apply(example(name));

        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_TRUE(shows(tool.capture(), captured));
    }
}

/// A comment, a processing instruction or a character-data section within a text of the script changes nothing of it.
TEST(Examples, TheMirrorIsBuiltWhateverStandsWithinItsTexts)
{
    const std::pair<std::string, std::string> texts[] = {
        {"<Raid>1</Raid>", "<Raid><!-- a mirror -->1</Raid>"},
        {"<Raid>1</Raid>", "<Raid><![CDATA[1]]></Raid>"},
        {"<Raid>1</Raid>", "<Raid><?editor note?>1</Raid>"},
        {"<Action>Configure</Action>", "<Action><!-- not Reconfigure -->Configure</Action>"},
        {"<Method>Custom</Method>", "<Method>Cus<![CDATA[tom]]></Method>"},
    };
    for (const auto& [plain, decorated] : texts) {
        SCOPED_TRACE(decorated);
        std::string script = example("mirror.xml");
        script.replace(script.find(plain), plain.size(), decorated);
        CommandRunner tool(example("blank.json"));

        const Outcome outcome = tool.apply(script);

        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_TRUE(shows(tool.capture(), "Array= A / Drive= 1I:1:1, 1I:1:2 / RAID= 1"));
    }
}

/// XML allows blanks around the equals sign of an attribute, and the mirror so written is built as it is without them.
TEST(Examples, TheMirrorIsBuiltWithBlanksAroundTheSignsOfItsAttributes)
{
    for (const char* equals : {" =", "= ", " = "}) {
        SCOPED_TRACE(equals);
        std::string script = example("mirror.xml");
        for (std::size_t sign = script.find("=\""); sign != std::string::npos; sign = script.find("=\"", sign + 3))
            script.replace(sign, 1, equals);
        CommandRunner tool(example("blank.json"));

        const Outcome outcome = tool.apply(script);

        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_TRUE(shows(tool.capture(), "Array= A / Drive= 1I:1:1, 1I:1:2 / RAID= 1"));
    }
}

/// A document type declaration before the document holds it, as the XML declaration does, and the mirror is built.
TEST(Examples, TheMirrorIsBuiltAfterADocumentTypeDeclaration)
{
    for (const char* declaration :
         {"<!DOCTYPE Config.document>\n", "<!DOCTYPE Config.document [\n<!ELEMENT Raid (#PCDATA)>\n]>\n"}) {
        SCOPED_TRACE(declaration);
        std::string script = example("mirror.xml");
        script.insert(script.find('\n') + 1, declaration);
        CommandRunner tool(example("blank.json"));

        const Outcome outcome = tool.apply(script);

        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_TRUE(shows(tool.capture(), "Array= A / Drive= 1I:1:1, 1I:1:2 / RAID= 1"));
    }
}

/// examples/mirror.xml adds its array after those of a controller whose drives 1I:1:1 and 1I:1:2 are free, and is
/// refused where they are not.
TEST(Examples, TheMirrorGoesAfterTheArraysThatAreThere)
{
    json machine = json::parse(example("configured.json"));
    json& logicalDrives = machine["controllers"][0]["logicalDrives"];
    logicalDrives.erase(logicalDrives.begin());
    for (std::size_t index = 0; index < logicalDrives.size(); ++index)
        logicalDrives[index]["number"] = index + 1;
    CommandRunner beside(machine.dump());
    const Outcome added = beside.apply(example("mirror.xml"));
    EXPECT_TRUE(added.isClean()) << added;
    EXPECT_TRUE(shows(beside.capture(),
                      "Array= A / LogicalDrive= 1 / LogicalDrive= 2 / Array= B / Drive= 1I:1:1, 1I:1:2 "
                      "/ LogicalDrive= 3 / RAID= 1"));

    CommandRunner configured(example("configured.json"));
    const std::string before = comparable(configured.capture());
    const Outcome taken = configured.apply(example("mirror.xml"));
    EXPECT_EQ(taken.status, statusOf(2829)) << taken;
    EXPECT_EQ(comparable(configured.capture()), before);
}

} // namespace
