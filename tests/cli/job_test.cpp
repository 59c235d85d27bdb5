// How a job starts and ends, whatever it then does to the controllers.

#include "tests/support/command_runner.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Testing;
using namespace std::string_literals;
using testing::IsEmpty;

namespace {

constexpr char kOneController[] =
    R"({"controllers": [{"slot": 1, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048}]}]})";

std::string repeated(const std::string& text, int count)
{
    std::string all;
    while (count-- > 0)
        all += text;
    return all;
}

TEST(Job, EveryBadStatementIsReportedBeforeAnyDeviceIsTouched)
{
    CommandRunner tool(kOneController);
    const Outcome outcome =
        tool.apply("Action= Configure\nMethod= Custom\nController= Slot 1\nBogus= x\nSurfaceScanDelay= 31\nRaid= 3\n");

    EXPECT_EQ(outcome.status, 26);
    EXPECT_EQ(outcome.errors, "ERROR: (3001) Invalid Command, line 4: \"BOGUS= \"\n"
                              "ERROR: (3000) Invalid Option, line 5: \"SURFACESCANDELAY= 31\"\n"
                              "ERROR: (2842) Invalid Raid, line 6: \"RAID= 3\"\n");
    EXPECT_THAT(outcome.commands, IsEmpty());
    EXPECT_FALSE(tool.exists("output.txt"));
}

TEST(Job, TheXmlFormReportsTheSameWithoutLineNumbers)
{
    const Outcome outcome = CommandRunner(kOneController)
                                .apply("<?xml version=\"1.0\"?>\n"
                                       "<Config.document><!-- a > b -->\n"
                                       "<Action>Configure</Action><Method>Custom</Method>\n"
                                       "<Controller ID=\"Slot 1\"><Bogus>x</Bogus>\n"
                                       "<SurfaceScanDelay>31</SurfaceScanDelay><Raid>3</Raid></Controller>\n"
                                       "</Config.document> \n");

    EXPECT_EQ(outcome.status, 26);
    EXPECT_EQ(outcome.errors, "ERROR: (3001) Invalid Command, line 0: \"BOGUS= \"\n"
                              "ERROR: (3000) Invalid Option, line 0: \"SURFACESCANDELAY= 31\"\n"
                              "ERROR: (2842) Invalid Raid, line 0: \"RAID= 3\"\n");
}

TEST(Job, AHostileScriptEndsInANumberedError)
{
    const std::string xml = "<?xml version=\"1.0\"?><Config.document>";
    const std::string scripts[] = {
        "Raid= " + std::string(1'000'000, '5'),
        std::string(1'000'000, 'x'),
        "%s%n%s= %n%s",
        "\xFF\xFE"s + "R\0a\0i\0d\0=\0"s + "5\0\n\0"s,
        xml + repeated("<Array>", 50'000) + "<Raid>3</Raid>" + repeated("</Array>", 50'000) + "</Config.document>",
        xml + repeated("<a>", 50'000),
        xml + "<Controller ID=\"unclosed",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script.substr(0, 60));
        const Outcome outcome = CommandRunner(kOneController).apply(script);

        ASSERT_THAT(outcome.errorCodes(), testing::SizeIs(1));
        EXPECT_EQ(outcome.status, statusOf(outcome.errorCodes().back()));
        EXPECT_THAT(outcome.writes(), IsEmpty());
        EXPECT_LT(outcome.errors.size(), 10'000u);
        EXPECT_EQ(outcome.errors.find('\0'), std::string::npos);
    }
}

TEST(Job, AScriptThatCannotBeReadIsNotTakenForAnEmptyOne)
{
    CommandRunner tool(kOneController);
    std::filesystem::create_directory(tool.path("folder"));
    const Outcome outcome = tool.run({"-i", "folder", "-reset"});

    EXPECT_EQ(outcome.errors, "ERROR: (2867) Failure opening input file, File: folder\n");
    EXPECT_THAT(outcome.commands, IsEmpty());
}

TEST(Job, NeedsRoot)
{
    const Outcome outcome = CommandRunner(R"({"controllers": [], "host": {"userId": 1000}})").run({"-c"});

    EXPECT_EQ(outcome.status, 210);
    EXPECT_EQ(outcome.errors, "ERROR: (3026) You need to have administrator rights to continue.\n");
}

TEST(Job, GivesWayToAnotherInstanceAndLeavesItsLockAlone)
{
    CommandRunner tool(R"({"controllers": [], "host": {"semaphores": ["revadivarozuda.appLock"]}})");

    EXPECT_EQ(tool.run({"-c"}).status, 211);
    EXPECT_EQ(tool.run({"-c"}).status, 211);
}

TEST(Job, FreesTheApplicationLockWhateverItsOutcome)
{
    CommandRunner tool;

    const Outcome withReset = tool.run({"-c", "-reset"});
    EXPECT_EQ(withReset.status, 1);
    EXPECT_EQ(withReset.errors, "ERROR: (2817) Invalid Action, -reset cannot be combined with a Capture\n");

    const Outcome withoutControllers = tool.run({"-c", "-e", "mine.txt"});
    EXPECT_EQ(withoutControllers.status, 5);
    EXPECT_EQ(withoutControllers.errors, "");
    EXPECT_EQ(tool.read("mine.txt"), "ERROR: (2821) No controllers detected\n");
}

TEST(Job, TheTimerSumsTheRunUp)
{
    const Outcome outcome = CommandRunner().apply("PortMode= Mixed\nRaid= 3\n", {"-timer"});

    EXPECT_EQ(outcome.output, "Configuration completed in 0 seconds\nCompleted with errors\nCompleted with warnings\n"
                              "Hit return to continue...");
}

TEST(Job, DoesNotEndWellWhereWhatItPrintsIsCut)
{
    // A file size limit cuts what the run prints, as a full disk or a device that takes nothing would. The error file
    // takes the entry where the limit leaves room for it; a job's, held to a limit below it, is left empty.
    const std::string unwritten = "ERROR: (3002) Command Failed, the standard output could not be written\n";
    struct Case {
        const char* name;
        Arguments arguments;
        std::uint64_t limit;
        std::string errors;
    };
    const Case cases[] = {
        {"the usage text", {}, 100, unwritten},
        {"the keyword help", {"-syntax"}, 100, unwritten},
        {"the timer lines of a capture", {"-c", "/dev/null", "-timer"}, CommandRunner::kRoomForTheLocksAlone, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(kOneController);
        const Outcome cut = tool.withFileSystem({.sizeLimit = row.limit}).run(row.arguments);
        EXPECT_EQ(cut.status, statusOf(3002)) << cut;
        EXPECT_EQ(tool.read("error.ini"), row.errors);

        // Printed whole, the same run ends well.
        const Outcome whole = tool.run(row.arguments);
        EXPECT_EQ(whole.status, 0) << whole;
        EXPECT_FALSE(tool.exists("error.ini"));
    }
}

} // namespace
