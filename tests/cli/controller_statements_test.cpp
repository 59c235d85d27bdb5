// The statements about a controller as a whole, which every kind of script shares.

#include "tests/cli/change_table.h"

using namespace Testing;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr unsigned kSetParameters = 0x63;
constexpr unsigned kSetCacheConfiguration = 0xC0;
constexpr unsigned kFlushCache = 0xC2;

json without(const char* feature)
{
    json controller = busyController();
    controller["features"][feature] = false;
    return controller;
}

/// Statements in the order and the spelling of a capture, none with its default value.
Change takenOver(const std::string& name, const std::string& statements)
{
    return {name, statements, statements};
}

std::vector<Change> changes()
{
    const json busy = busyController();
    const json splitCache = busyController(R"({"features": {"splitCache": true}})");
    const json failedBattery = busyController(R"({"cache": {"failedBatteries": 1}})");
    const json mounted = busyController("{}", R"([{"op": "add", "path": "/logicalDrives/0/mounted", "value": true}])");
    const std::string low = "RebuildPriority= Low";
    return {
        takenOver("NoSettingUndoesAnother",
                  "ReadCache= 25 / RebuildPriority= Low / ExpandPriority= High / ParallelSurfaceScanCount= 4 / "
                  "SurfaceScanMode= Idle / SurfaceScanDelay= 7 / Latency= Low / DriveWriteCache= Enabled / "
                  "NoBatteryWriteCache= Enabled / MNPDelay= 90 / IRPEnable= Enabled / DPOEnable= Enabled / "
                  "ElevatorSortEnable= Disabled / QueueDepth= 16 / PredictiveSpareActivation= Enable"),
        takenOver("ScanAlways", "ParallelSurfaceScanCount= 2 / SurfaceScanMode= High"),
        takenOver("ScanNever", "SurfaceScanMode= Disabled"),
        {"LaterCacheShareWins", "ReadCache= 25 / WriteCache= 40", "ReadCache= 60 / WriteCache= 40"},
        // Without a working battery the firmware would lose posted writes at a power loss, so none are kept.
        {"NoWriteShareWithAFailedBattery", "WriteCache= 40", "ReadCache= 100 / WriteCache= 0", failedBattery},
        {"NoWriteShareWithAnUnchargedBattery", "WriteCache= 40", "ReadCache= 100 / WriteCache= 0",
         busyController(R"({"cache": {"unchargedBatteries": 1}})")},
        {"NoWriteShareWithoutABattery", "ReadCache= 60", "ReadCache= 100 / WriteCache= 0",
         busyController(R"({"cache": {"batteries": 0}})")},
        {"NoBatteryWriteCacheKeepsTheWriteShare", "WriteCache= 40 / NoBatteryWriteCache= Enable",
         "ReadCache= 60 / WriteCache= 40", failedBattery},
        {"PowerMode", "PowerMode= MinPower", "; PowerMode= MaxPerformance; MinPower is configured, pending a reboot"},
        {"BadShareHoldsNothingUp",
         "ReadCache= 33 / WriteCache= 40 / " + low,
         "WriteCache= 40 / " + low,
         busy,
         {},
         {3000}},
        {"MissingFirmwareHoldsNothingUp", "Firmware= \"none.bin\" / " + low, low, busy, {}, {3031, 3032}},
        {"HbaModeIsRefusedWithVolumes", "HBAMode= Enable / " + low, low, busy, {}, {3002}},
        {"NoLatencyScheduler", "Latency= Low / " + low, low, without("latencyScheduler"), {3001}},
        // Elevator sort is kept without video-on-demand support, the settings that it groups are not.
        {"ElevatorSortWithoutVideoOnDemand", "ElevatorSortEnable= Disabled", "ElevatorSortEnable= Disabled",
         without("videoOnDemand")},
        {"NoPowerModes", "PowerMode= MinPower / " + low, low, without("powerModes"), {3001}},
        {"NoRightPhys", "RightPhys= Enable / " + low, low, without("rightPhys"), {3001}},
        {"SplitCacheOnline", "ReadCache= 25 / SplitReadCache= 64 / " + low, low, splitCache, {2843, 3046}},
        // A controller without logical drives keeps no settings: passing over one that it already holds leaves
        // nothing undone, passing over any other does.
        {"NoLogicalDrivesHoldingTheSettings",
         "RebuildPriority= High / ReadCache= 10 / MNPDelay= 60 / SurfaceScanMode= Idle / SurfaceScanDelay= 3 / "
         "QueueDepth= Automatic / BootVolumePrimary= None",
         "Controller= SLOT 1",
         controllerWith(),
         {4003}},
        // The warning stays as it is; the error beside it names what was left undone.
        {"NoLogicalDrives", low, "Controller= SLOT 1", controllerWith(), {4003}, {3001}},
        {"NoLogicalDrivesHoldingOneSettingOfTwo",
         "RebuildPriority= High / WriteCache= 50",
         "Controller= SLOT 1",
         controllerWith(),
         {4003},
         {3001}},
        {"ChassisNameCountsAsASetting", "ChassisName= Rack 7", "Controller= SLOT 1", controllerWith(), {4003}},
        {"NothingToClear", "ClearConfigurationWithDataLoss= Yes", "Controller= SLOT 1", controllerWith()},
        {"ClearNo", "ClearConfigurationWithDataLoss= No", "Array= A"},
        {"Clear", "ClearConfigurationWithDataLoss= Yes", "Controller= SLOT 1", busy, {}, {}, VolumeData{}},
        {"ForcedClear", "ClearConfigurationWithDataLoss= Forced", "Controller= SLOT 1", mounted, {}, {}, VolumeData{}},
    };
}

class Statements : public testing::TestWithParam<Change> {};

TEST_P(Statements, TakeEffect)
{
    expectOutcomeOf(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ControllerStatements, Statements, testing::ValuesIn(changes()),
                         testing::PrintToStringParamName());

std::vector<Refusal> refusals()
{
    const std::string later = " / RebuildPriority= Low";
    const std::string deletion = " / Array= B / LogicalDrive= 2 / Size= 0";
    const json mounted = busyController("{}", R"([{"op": "add", "path": "/logicalDrives/0/mounted", "value": true}])");
    // The clear's filter takes a controller on which no drive is OK for one without logical drives.
    json failedDrives = busyController();
    for (json& drive : failedDrives["drives"])
        drive["failed"] = true;
    return {
        {"ReadCache= 33", {3000}, ". Value \"33\" is not a valid Read Cache setting. Must be a multiple of 5. "},
        {"WriteCache= 64" + later,
         {3046, 3002},
         "must be set in offline mode",
         busyController(R"({"features": {"splitCache": true}})")},
        {"NoBatteryWriteCache= Enable / SurfaceScanDelay= 7" + later,
         {3001, 3002},
         ". NoBatteryWriteCache is not supported.",
         without("cacheWithoutBattery")},
        {"SurfaceScanMode= Idle", {2857, 3002}, "Invalid Surface Scan Delay, Command missing"},
        {"RebuildPriority= High / WriteCache= 50",
         {3001},
         "Invalid Command, the controller keeps no settings while it is not configured or is in HBA mode, and it does "
         "not hold what these commands ask: command \"WRITECACHE= 50\", line 5.",
         controllerWith()},
        // A controller takes these commands and keeps nothing of them where its reading does not show the setting.
        {"MNPDelay= 90" + later, {3001}, ". The controller does not support MNP Delay.", without("videoOnDemand")},
        {"QueueDepth= 16" + later, {3001}, ". The controller does not support Queue Depth.", without("videoOnDemand")},
        {"IRPEnable= Enabled" + later,
         {3001},
         ". The controller does not support Inconsistency Repair Policy.",
         without("videoOnDemand")},
        {"DPOEnable= Enabled" + later,
         {3001},
         ". The controller does not support Degraded Performance Optimization.",
         without("videoOnDemand")},
        {"SurfaceScanDelay= 7" + later,
         {3001},
         ". The controller does not support Surface Scan Delay.",
         without("surfaceDelay")},
        {"SurfaceScanMode= High",
         {3001},
         ". The controller does not support Surface Scan Mode.",
         without("surfaceDelay")},
        {"ParallelSurfaceScanCount= 999" + later, {2890}, ", value= 999"},
        {"SurfaceScanDelay= 7 / ParallelSurfaceScanCount= 0", {2890}, ", value= 0"},
        {"BootVolumePrimary= 7" + later, {3002}, ", Unable to set the Primary Boot Volume, Invalid target \"7\""},
        {"BootVolumeSecondary= 1", {3002}, "", without("bootVolume")},
        {"ClearConfigurationWithDataLoss= Yes / EncryptionClearConfig= Yes" + deletion, {3002}, ".", mounted},
        {"Encryption= Enable" + deletion, {3051}, "EncryptionMasterKey, and AcceptEULA."},
        {"EncryptionRecoveryQuestion= Which one is it?" + deletion, {3068}, "must be supplied."},
        {"ClearConfigurationWithDataLoss= Force" + later, {3001}, ", Unable to clear the configuration.", failedDrives},
        // A mirror that lost a drive rebuilds, which counts as transforming; the reason brings its own full stop.
        {"PredictiveSpareActivation= Enable",
         {3107},
         " Command \"PREDICTIVESPAREACTIVATION\" is not available. The array is transforming.",
         busyController("{}", R"([{"op": "add", "path": "/drives/3/failed", "value": true}])")},
        // There the reason's full stop takes the place of the comma that ends the error's name.
        {"Array= B / Drive= 1I:1:6, 1I:1:7",
         {3014},
         "Cannot move Array. The array is transforming.",
         busyController("{}", R"([{"op": "add", "path": "/drives/3/failed", "value": true}])")},
        {"Array= A / Drive= 1I:1:1, 1I:1:2",
         {3013},
         "Cannot shrink Array. The array is transforming.",
         busyController("{}", R"([{"op": "add", "path": "/drives/0/failed", "value": true}])")},
    };
}

class EndsTheRun : public testing::TestWithParam<Refusal> {};

TEST_P(EndsTheRun, WithoutWritingAnything)
{
    SCOPED_TRACE(GetParam().statements);
    expectNothingWritten(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ControllerStatements, EndsTheRun, testing::ValuesIn(refusals()));

/// A mirror that lost a drive is rebuilt, which counts as a transformation: the controller takes no change of its spare
/// activation mode until that ends, whatever the run. The run says why and writes nothing; the mode that the controller
/// has is no change, and -reset, which clears the array that is rebuilt, sets the mode.
TEST(ControllerStatements, TheSpareActivationModeWaitsForARebuild)
{
    const std::string rebuilding =
        serverOf({busyController("{}", R"([{"op": "add", "path": "/drives/3/failed", "value": true}])")});
    const std::string newArray = " / Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / RAID= 0";
    const struct {
        const char* name;
        std::string statements;
        Arguments options;
        bool isSet;
        std::size_t logicalDrives; ///< After the run.
    } cases[] = {
        {"reconfigure", kReconfigure + "PredictiveSpareActivation= Enable", {}, false, 2},
        {"configure", kConfigure + "PredictiveSpareActivation= Enable" + newArray, {}, false, 2},
        {"the mode that it has", kConfigure + "PredictiveSpareActivation= Disable" + newArray, {}, true, 3},
        {"-reset",
         kConfigure +
             "PredictiveSpareActivation= Enable / Array= A / Drive= 1I:1:6, 1I:1:7 / LogicalDrive= 1 / RAID= 1",
         {"-reset"},
         true,
         1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(rebuilding);
        const Outcome outcome = tool.apply(script(row.statements), row.options);
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), row.logicalDrives);
        if (row.isSet) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
        } else {
            EXPECT_EQ(outcome.status, statusOf(3107));
            EXPECT_EQ(outcome.errors, "ERROR: (3107) Invalid spare activation mode. Command "
                                      "\"PREDICTIVESPAREACTIVATION\" is not available. The array is transforming.\t"
                                      "Controller: Korvane Q603, SLOT 1\n");
            EXPECT_THAT(outcome.writes(), IsEmpty());
        }
    }
    CommandRunner cleared(rebuilding);
    ASSERT_TRUE(cleared.apply(script(cases[3].statements), cases[3].options).isClean());
    EXPECT_TRUE(shows(cleared.capture(), "PredictiveSpareActivation= Enable / Array= A"));
}

TEST(ControllerStatements, BootVolumesAreNamedByNumberOrInTheirOwnSection)
{
    CommandRunner tool(serverOf({busyController()}));
    tool.capture();
    const json volumes = tool.machine()["controllers"][0]["logicalDrives"];
    const std::string first = volumes[0]["identifier"];
    const std::string second = volumes[1]["identifier"];

    EXPECT_TRUE(tool.apply(script(kReconfigure + "BootVolumePrimary= 2 / BootVolumeSecondary= " + first)).isClean());
    EXPECT_TRUE(shows(tool.capture(), "BootVolumePrimary= " + second + " / BootVolumeSecondary= " + first));

    EXPECT_TRUE(tool.apply(script(kReconfigure + "BootVolumeSecondary= None / Array= A / LogicalDrive= 1 / "
                                                 "SetBootVolumePrimary= Yes"))
                    .isClean());
    const std::string capture = tool.capture();
    EXPECT_TRUE(shows(capture, "BootVolumePrimary= " + first));
    EXPECT_THAT(capture, testing::Not(HasSubstr("BootVolumeSecondary")));
}

/// A clearing or a deletion takes its logical drives out of the boot volumes, and a script that names one of them by
/// its identifier afterwards does not set it back: a capture applied with -reset on its own server, or holding the
/// clearing itself, names the logical drive built in its place, and says so; a deletion leaves none in its place, an
/// invalid target as a number that names none. An identifier of a logical drive that the run did not take stays as it
/// is.
TEST(ControllerStatements, ABootVolumeNamedByALogicalDriveThatTheRunTookAwayNamesTheOneInItsPlace)
{
    CommandRunner tool(serverOf({busyController()}));
    ASSERT_TRUE(tool.apply(script(kReconfigure + "BootVolumePrimary= 2 / BootVolumeSecondary= 1")).isClean());
    const std::string booted = tool.machineText();
    const std::string second = tool.machine()["controllers"][0]["parameters"]["primaryBootVolume"];
    const std::string ini = tool.capture();
    const std::string xml = tool.capture("capture.xml");
    const auto clearing = [&](const char* value) {
        return Common::replaceAll(ini, "Controller= SLOT 1\n",
                                  "Controller= SLOT 1\nClearConfigurationWithDataLoss= " + std::string(value) + "\n");
    };
    const std::string handedOver = "Logical Drive = 2: this run took it away, and the primary boot volume " + second +
                                   " that named it is now the new logical drive 2, which took its place.";
    const struct {
        const char* name;
        std::string script;
        Arguments options;
        std::vector<int> errors;
        std::vector<int> warnings;
        std::string said;
        std::vector<int> booting; ///< The numbers of the primary and the secondary boot volume; 0 for none.
    } cases[] = {
        {"its capture with -reset", ini, {"-reset"}, {}, {2834, 2834}, handedOver, {2, 1}},
        {"its XML capture with -reset", xml, {"-reset"}, {}, {2834, 2834}, handedOver, {2, 1}},
        {"its capture with the clearing in it", clearing("Yes"), {}, {}, {2834, 2834}, handedOver, {2, 1}},
        {"its capture with the forced clearing in it", clearing("Force"), {}, {}, {2834, 2834}, handedOver, {2, 1}},
        {"a deletion of the logical drive that it names",
         script(kReconfigure + "BootVolumePrimary= " + second + " / Array= B / LogicalDrive= 2 / Size= 0"),
         {},
         {3002},
         {},
         "Unable to set the Primary Boot Volume, Invalid target \"" + second +
             "\". Changes made by this run: logical "
             "drive 2 was deleted.",
         {0, 1}},
        {"a deletion of another logical drive",
         script(kReconfigure + "BootVolumeSecondary= " + second + " / Array= A / LogicalDrive= 1 / Size= 0"),
         {},
         {},
         {},
         "",
         {2, 2}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tool.setMachine(booted);
        const Outcome outcome = tool.apply(row.script, row.options);
        EXPECT_EQ(outcome.errorCodes(), row.errors) << outcome;
        EXPECT_EQ(outcome.warningCodes(), row.warnings) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(row.said));

        const json controller = tool.machine()["controllers"][0];
        std::map<std::string, int> numbers;
        for (const json& drive : controller["logicalDrives"])
            numbers[drive["identifier"]] = drive["number"];
        const json parameters = controller.value("parameters", json::object());
        std::vector<int> booting;
        for (const char* side : {"primaryBootVolume", "secondaryBootVolume"}) {
            const std::string named = parameters.value(side, "");
            booting.push_back(named.empty() ? 0 : numbers.contains(named) ? numbers[named] : -1);
        }
        EXPECT_EQ(booting, row.booting);
    }
}

/// Where the script that -reset applies builds nothing in place of the logical drive whose identifier a boot volume
/// names, the trial refuses it before the clearing, as the run would refuse it after.
TEST(ControllerStatements, ABootVolumeNamedByALogicalDriveThatTheResetLeavesUnbuiltIsRefusedBeforeTheClearing)
{
    CommandRunner tool(serverOf({busyController()}));
    ASSERT_TRUE(tool.apply(script(kReconfigure + "BootVolumePrimary= 2 / BootVolumeSecondary= 1")).isClean());
    const std::string booted = tool.machineText();
    const std::string second = tool.machine()["controllers"][0]["parameters"]["primaryBootVolume"];
    std::string ini = tool.capture();
    const std::size_t arrayB = ini.find("\nArray= B\n");
    ASSERT_NE(arrayB, std::string::npos) << ini;
    const std::size_t next = ini.find("\nArray= ", arrayB + 1);
    ini.erase(arrayB, next == std::string::npos ? std::string::npos : next - arrayB);

    const Outcome outcome = tool.apply(ini, {"-reset"});
    EXPECT_EQ(outcome.errorCodes(), std::vector<int>{3002}) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Invalid target \"" + second + "\""));
    EXPECT_THAT(outcome.errors, testing::Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_EQ(tool.machineText(), booted);
}

TEST(ControllerStatements, AFailureIsNeitherHiddenNorOverwritten)
{
    const struct {
        std::string statements;
        unsigned opcode;
        std::string detail;
    } failures[] = {
        {"RebuildPriority= Low / CacheState= FlushEnable", kSetParameters, "REBUILDPRIORITY"},
        {"NoBatteryWriteCache= Enable / SurfaceScanDelay= 7", kSetCacheConfiguration, "NOBATTERYWRITECACHE"},
        {"Latency= Low", kSetParameters, ". The LATENCY command has failed. "},
        {"CacheState= FlushDisable", kFlushCache, ", Flush Cache Failed."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.statements);
        CommandRunner tool(serverOf({busyController()}));
        const Outcome outcome = applyWithFailingWrite(tool, failure.statements, failure.opcode);

        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002));
        EXPECT_THAT(outcome.errors, HasSubstr(failure.detail));
    }
}

TEST(ControllerStatements, ARefusalNamesItsReasonAndWritesNothing)
{
    const json mounted = busyController("{}", R"([{"op": "add", "path": "/logicalDrives/0/mounted", "value": true}])");
    const struct {
        json controller;
        std::string statements;
        const char* reason;
    } refusals[] = {
        {mounted, "ClearConfigurationWithDataLoss= Yes", "HAS MOUNTED VOLUMES"},
        {busyController(), "HBAMode= Enable", "HAS LOGICAL VOLUMES"},
        {busyController(), "BootVolumeSecondary= " + std::string(32, 'Z'), ""},
    };
    for (const auto& [controller, statements, reason] : refusals) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({controller}));
        const Outcome outcome = tool.apply(script(kReconfigure + statements));
        EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(reason));
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }
}

TEST(ControllerStatements, ABlankControllerCanBecomeAnHba)
{
    CommandRunner tool(serverOf({controllerWith()}));
    const Outcome outcome = tool.apply(script(kConfigure + "HBAMode= Enable"));
    EXPECT_TRUE(outcome.isClean()) << outcome.errors;

    json machine = tool.machine();
    machine["restart"] = true;
    tool.setMachine(machine.dump());
    EXPECT_THAT(tool.capture(), HasSubstr("(HBA mode)"));
}

TEST(ControllerStatements, RightPhysOutlastTheFirstLogicalDrive)
{
    const auto parametersAfter = [](const std::string& first, const std::string& second) {
        CommandRunner tool(serverOf({controllerWith()}));
        for (const std::string& statements : {first, second})
            EXPECT_THAT(tool.apply(script(kConfigure + statements)).errorCodes(), IsEmpty());
        return tool.machine()["controllers"][0].value("parameters", json());
    };
    const json enabled = parametersAfter("RightPhys= Enable / " + kArrayA, "");
    EXPECT_EQ(enabled, parametersAfter(kArrayA, "RightPhys= Enable"));
    EXPECT_NE(enabled, parametersAfter(kArrayA, ""));
}

// Nothing sizes a split cache: its statements warn and pass over it, or end the run, and each reads as what the user
// wrote. The size of the read part is asked with WriteCache=, in megabytes.
TEST(ControllerStatements, ASplitCacheIsNotSizedAndSaysSo)
{
    const struct {
        const char* statement;
        bool isOffline;
        std::vector<int> errors;
        std::vector<int> warnings;
        const char* said;
    } cases[] = {
        {"SplitReadCache= 64", false, {}, {3046}, "offline Unable to execute the SplitReadCache command online."},
        {"SplitReadCache= 64", true, {}, {3029}, "Unable to execute the SplitReadCache command on this model"},
        {"WriteCache= 64",
         false,
         {3046, 3002},
         {},
         "(3046) This command is only available when running offline Write Cache for this controller must be set in "
         "offline mode\t"},
        {"WriteCache= 64", true, {3002}, {}, "Command \"WRITECACHE=64\" is not available."},
        {"WriteCache= 50",
         true,
         {3000},
         {},
         "(3000) Invalid Option. Value \"50\" is not a valid Read Cache setting. On a controller whose cache is "
         "split, WriteCache= sizes its read cache, in megabytes: 0, 64, 128 or 256.\t"},
    };
    const std::string server = serverOf({busyController(R"({"features": {"splitCache": true}})")});
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.statement) + (row.isOffline ? " -offline" : ""));
        CommandRunner tool(server);
        const Outcome outcome =
            tool.apply(script(kReconfigure + row.statement), row.isOffline ? Arguments{"-offline"} : Arguments{});
        EXPECT_EQ(outcome.errorCodes(), row.errors) << outcome;
        EXPECT_EQ(outcome.warningCodes(), row.warnings) << outcome;
        EXPECT_EQ(outcome.status, row.errors.empty() ? 0 : statusOf(row.errors.back()));
        EXPECT_THAT(outcome.errors, HasSubstr(row.said));
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }
}

} // namespace
