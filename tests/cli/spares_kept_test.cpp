// A reconfigure change of an array's drives or logical drives that takes a spare: refused where the section names the
// spare, and otherwise named in a warning that says why.

#include "tests/cli/change_table.h"

using namespace Testing;
using nlohmann::json;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr const char* kLargeDrives = R"([
    {"op": "replace", "path": "/drives/8/blocks", "value": 2097156096},
    {"op": "replace", "path": "/drives/9/blocks", "value": 2097156096},
    {"op": "replace", "path": "/drives/10/blocks", "value": 2097156096},
    {"op": "replace", "path": "/drives/11/blocks", "value": 2097156096})";

/// busyController with 1I:1:9 to 1I:1:12 twice as large, and `patch` on top.
json withLargeDrives(const std::string& patch = "")
{
    return busyController("{}", (std::string(kLargeDrives) + patch + "]").c_str(), 12);
}

struct SpareCase {
    std::string name;
    std::string statements;
    json controller;
    std::vector<int> errors; ///< A refusal sends nothing.
    std::vector<int> warnings;
    std::string said; ///< Of the error file; empty where it must be empty.
    std::string captured;

    friend std::ostream& operator<<(std::ostream& stream, const SpareCase& spareCase)
    {
        return stream << spareCase.name;
    }
};

const std::string kTooSmall = "  SPARE DRIVE SIZE TOO SMALL";
const std::string kNeedsFaultTolerance = "  NEEDS FAULT TOLERANT LOGICAL DRIVE";
const std::string kMoveA = "Array= A / Drive= 1I:1:9, 1I:1:10, 1I:1:11";

std::vector<SpareCase> spareCases()
{
    // Spare 1I:1:8 also stands by for array B.
    const json shared = withLargeDrives(R"(, {"op": "add", "path": "/logicalDrives/1/spareDrives", "value": [7]})");
    // A second spare, 1I:1:12, large enough for the large drives.
    const json largeSpare =
        withLargeDrives(R"(, {"op": "add", "path": "/logicalDrives/0/spareDrives/0", "value": 11})");
    // Logical drive 3 of array A is RAID 0, beside its RAID 5 one.
    const json beside = busyController("{}", R"([{"op": "add", "path": "/logicalDrives/-", "value":
        {"number": 3, "raid": "0", "dataDrives": [0, 1, 2], "sizeMiB": 1020, "data": "third"}}])");
    // Array A lies on three large drives and 1I:1:6, the smallest, which its spare matches.
    const json onOneSmall =
        withLargeDrives(R"(, {"op": "replace", "path": "/logicalDrives/0/dataDrives", "value": [8, 9, 10, 5]})");
    // Array B, the mirror, has the spare 1I:1:6.
    const json mirrorSpare =
        busyController("{}", R"([{"op": "add", "path": "/logicalDrives/1/spareDrives", "value": [5]}])");
    // Array A holds RAID 0 alone, with its spare, on a controller that activates spares predictively.
    const json predictiveRaid0 =
        busyController(R"({"parameters": {"driveConfigurationFlags": 128}})",
                       R"([{"op": "replace", "path": "/logicalDrives/0/raid", "value": "0"}])");
    const std::string named = " / OnlineSpare= 1I:1:8";
    return {
        // Taken by the change, and named.
        {"MoveOntoLargerDrives",
         kMoveA,
         withLargeDrives(),
         {},
         {2833},
         ", spare \"1I:1:8\" no longer serves array A" + kTooSmall + ".",
         "Array= A / OnlineSpare= No"},
        {"MoveOntoLargerDrivesKeepingTheSpare",
         kMoveA + named,
         withLargeDrives(),
         {2833},
         {},
         "Invalid Spare: " + kTooSmall,
         "Array= A / OnlineSpare= 1I:1:8"},
        // The controller has no other drive for the spare then, so the array takes none.
        {"MoveOntoLargerDrivesWithoutOthers",
         kMoveA + named,
         withLargeDrives(R"(, {"op": "remove", "path": "/drives/11"})"),
         {2877},
         {},
         ". There are no disks available to assign as spares, or no disks of the appropriate type or size. "
         "The operation is unavailable.",
         "Array= A / OnlineSpare= 1I:1:8"},
        {"MoveTakesASharedSpareFromOneArray",
         "Array= B / Drive= 1I:1:9, 1I:1:10",
         shared,
         {},
         {2833},
         ", spare \"1I:1:8\" no longer serves array B" + kTooSmall + ".",
         "Array= A / OnlineSpare= 1I:1:8 / Array= B / OnlineSpare= No"},
        {"MoveKeepsTheSpareThatFits",
         kMoveA,
         largeSpare,
         {},
         {2833},
         ", spare \"1I:1:8\" no longer serves array A" + kTooSmall + ".",
         "Array= A / OnlineSpare= 1I:1:12"},
        {"ShrinkOffTheSmallestDrive",
         "Array= A / Drive= 1I:1:9, 1I:1:10, 1I:1:11",
         onOneSmall,
         {},
         {2833},
         ", spare \"1I:1:8\" no longer serves array A" + kTooSmall + ".",
         "Array= A / OnlineSpare= No"},
        {"ShrinkOffTheSmallestDriveKeepingTheSpare",
         "Array= A / Drive= 1I:1:9, 1I:1:10, 1I:1:11" + named,
         onOneSmall,
         {2833},
         {},
         "Invalid Spare: " + kTooSmall,
         "OnlineSpare= 1I:1:8"},
        {"MigrateToRaid0",
         "Array= A / LogicalDrive= 1 / RAID= 0",
         busyController(),
         {},
         {2877},
         ", spare \"1I:1:8\" no longer serves array A" + kNeedsFaultTolerance + ".",
         "Array= A / OnlineSpare= No / LogicalDrive= 1 / RAID= 0"},
        {"MigrateToRaid0KeepingTheSpare",
         "Array= A" + named + " / LogicalDrive= 1 / RAID= 0",
         busyController(),
         {2877},
         {},
         "There are no suitable spares available" + kNeedsFaultTolerance + ". The operation is unavailable.",
         "Array= A / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 5"},
        {"DeleteTheFaultTolerantOne",
         "Array= A / LogicalDrive= 1 / Size= 0",
         beside,
         {},
         {2877},
         ", spare \"1I:1:8\" no longer serves array A" + kNeedsFaultTolerance + ".",
         "Array= A / OnlineSpare= No"},
        {"DeleteTheFaultTolerantOneKeepingTheSpare",
         "Array= A" + named + " / LogicalDrive= 1 / Size= 0",
         beside,
         {2877},
         {},
         kNeedsFaultTolerance + ". The operation is unavailable.",
         "OnlineSpare= 1I:1:8"},
        {"SplitLeavesTheSpareOfNoUse",
         "Array= B / Split= Visible",
         mirrorSpare,
         {},
         {2877},
         ", spare \"1I:1:6\" is of no use to array B  ARRAY HAS ONE PHYSICAL DRIVE.",
         "Array= B / Drive= 1I:1:5"},

        // The controller takes the spares of a RAID 0 array once it no longer activates them predictively.
        {"PredictiveActivationOffTakesTheSpareOfRaid0",
         "PredictiveSpareActivation= Disable",
         predictiveRaid0,
         {},
         {2877},
         ", spare \"1I:1:8\" no longer serves array A" + kNeedsFaultTolerance + ".",
         "PredictiveSpareActivation= Disable / Array= A / OnlineSpare= No"},
        {"PredictiveActivationOffKeepingTheSpare",
         "PredictiveSpareActivation= Disable / Array= A" + named,
         predictiveRaid0,
         {2877},
         {},
         "There are no suitable spares available" + kNeedsFaultTolerance + ". The operation is unavailable.",
         "PredictiveSpareActivation= Enable / Array= A / OnlineSpare= 1I:1:8"},
        {"PredictiveActivationOffKeepingTheSpareOfAMigration",
         "PredictiveSpareActivation= Disable / Array= A" + named + " / LogicalDrive= 1 / RAID= 0",
         busyController(R"({"parameters": {"driveConfigurationFlags": 128}})"),
         {2877},
         {},
         "There are no suitable spares available" + kNeedsFaultTolerance + ". The operation is unavailable.",
         "PredictiveSpareActivation= Enable / Array= A / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 5"},
        // The spare step comes before the migration, so it finds the array still of RAID 0 alone.
        {"PredictiveActivationOffKeepingTheSpareOfAMigrationFromRaid0",
         "PredictiveSpareActivation= Disable / Array= A" + named + " / LogicalDrive= 1 / RAID= 5",
         predictiveRaid0,
         {2877},
         {},
         "There are no suitable spares available" + kNeedsFaultTolerance + ". The operation is unavailable.",
         "PredictiveSpareActivation= Enable / Array= A / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 0"},

        // Kept by the change: nothing to say, and a section that names the spare goes on.
        {"MoveOntoDrivesOfTheSize",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:6",
         busyController(),
         {},
         {},
         "",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:6 / OnlineSpare= 1I:1:8"},
        {"MoveOntoDrivesOfTheSizeKeepingTheSpare",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:6" + named,
         busyController(),
         {},
         {},
         "",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:6 / OnlineSpare= 1I:1:8"},
        {"ExpandOntoALargerDrive",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:9" + named,
         withLargeDrives(),
         {},
         {},
         "",
         "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:9 / OnlineSpare= 1I:1:8"},
        {"MigrateOneOfTwoToRaid0",
         "Array= A" + named + " / LogicalDrive= 3 / RAID= 0",
         beside,
         {},
         {},
         "",
         "Array= A / OnlineSpare= 1I:1:8 / LogicalDrive= 1 / RAID= 5 / LogicalDrive= 3 / RAID= 0"},
        {"PredictiveActivationOnKeepsTheSpares",
         "PredictiveSpareActivation= Enable",
         busyController(),
         {},
         {},
         "",
         "PredictiveSpareActivation= Enable / Array= A / OnlineSpare= 1I:1:8"},
        {"PredictiveActivationOffKeepingTheSpareOfAFaultTolerantArray",
         "PredictiveSpareActivation= Disable / Array= A" + named,
         busyController(R"({"parameters": {"driveConfigurationFlags": 128}})"),
         {},
         {},
         "",
         "PredictiveSpareActivation= Disable / Array= A / OnlineSpare= 1I:1:8"},
        {"GiveUpTheSpareAndMove",
         kMoveA + " / OnlineSpare= No",
         withLargeDrives(),
         {},
         {},
         "",
         "Array= A / Drive= 1I:1:9, 1I:1:10, 1I:1:11 / OnlineSpare= No"},
    };
}

class SpareTaken : public testing::TestWithParam<SpareCase> {};

TEST_P(SpareTaken, IsRefusedWhereNamedAndSaidWhereNot)
{
    const SpareCase& spareCase = GetParam();
    CommandRunner tool(serverOf({spareCase.controller}));
    const Outcome outcome = tool.apply(script(kReconfigure + spareCase.statements), {"-offline"});

    EXPECT_EQ(outcome.errorCodes(), spareCase.errors) << outcome.errors;
    EXPECT_EQ(outcome.warningCodes(), spareCase.warnings) << outcome.errors;
    EXPECT_EQ(outcome.status, spareCase.errors.empty() ? 0 : statusOf(spareCase.errors.back()));
    if (spareCase.said.empty()) {
        EXPECT_THAT(outcome.errors, IsEmpty());
    } else {
        EXPECT_THAT(outcome.errors, HasSubstr(spareCase.said + "\tController: "));
    }
    if (!spareCase.errors.empty()) {
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }
    EXPECT_TRUE(shows(captureAsRead(tool), spareCase.captured));
}

INSTANTIATE_TEST_SUITE_P(Reconfigure, SpareTaken, testing::ValuesIn(spareCases()), testing::PrintToStringParamName());

} // namespace

namespace {

/// The halves of a mirror are joined again: the spare stays where the join keeps the half that had it.
TEST(SpareTaken, JoinSaysWhereTheSpareOfTheAbsorbedHalfGoes)
{
    const std::string server =
        serverOf({busyController("{}", R"([{"op": "add", "path": "/logicalDrives/1/spareDrives", "value": [5]}])")});
    const std::pair<const char*, std::vector<int>> joins[] = {{"Array= C / Join= B", {}},
                                                              {"Array= B / Join= C", {2833}}};
    for (const auto& [join, warnings] : joins) {
        SCOPED_TRACE(join);
        CommandRunner tool(server);
        ASSERT_EQ(tool.apply(script(kReconfigure + "Array= B / Split= Visible"), {"-offline"}).status, 0);
        const Outcome joined = tool.apply(script(kReconfigure + join), {"-offline"});
        EXPECT_EQ(joined.status, 0) << joined.errors;
        EXPECT_EQ(joined.warningCodes(), warnings) << joined.errors;
        const bool keeps = warnings.empty();
        EXPECT_TRUE(shows(captureAsRead(tool), keeps ? "Drive= 1I:1:4, 1I:1:5 / OnlineSpare= 1I:1:6"
                                                     : "Drive= 1I:1:4, 1I:1:5 / OnlineSpare= No"));
        if (!keeps) {
            EXPECT_THAT(joined.errors, HasSubstr(", spare \"1I:1:6\" no longer serves array B, as its logical drives "
                                                 "are gone.\tController: "));
        }
    }
}

} // namespace

namespace {

/// A logical drive that the reading after the move could not sense stands in the tree with the spare that it had: the
/// run does not judge from it, and says that it could not read it.
TEST(SpareTaken, AReadingThatMissesALogicalDriveAfterTheChangeIsSaid)
{
    CommandRunner tool(serverOf({withLargeDrives()}));
    const std::string before = tool.machineText();
    const Outcome whole = tool.apply(script(kReconfigure + kMoveA), {"-offline"});
    ASSERT_EQ(whole.warningCodes(), std::vector<int>{2833}) << whole.errors;

    const std::vector<LoggedCommand> writes = whole.writes();
    ASSERT_FALSE(writes.empty());
    int tried = 0;
    for (const LoggedCommand& command : whole.commands) {
        if (command.number <= writes.back().number || command.isWrite || command.opcode != 0x50)
            continue;
        SCOPED_TRACE(command.line);
        ++tried;
        tool.setMachine(before);
        const Outcome cutShort = tool.failingCommand(command.number).apply(script(kReconfigure + kMoveA), {"-offline"});
        EXPECT_FALSE(cutShort.isClean()) << cutShort;
    }
    EXPECT_GT(tried, 0);
}

} // namespace
