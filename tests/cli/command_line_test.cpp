// What the tool does before it starts a job. Most of it needs no machine, so the real program runs; where a fault
// would let the job start, the simulated program does.

#include "common/text.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Testing;
using testing::Contains;
using testing::StartsWith;

namespace {

TEST(CommandLine, SyntaxListsTheKeywordsOfFourSections)
{
    const Outcome outcome = CommandRunner().runRealProgram({"-SYNTAX"});

    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 109);

    const auto lines = Common::split(outcome.output, "\n");
    EXPECT_THAT(lines, Contains(StartsWith("\t")).Times(98));
    EXPECT_EQ(lines.at(2), "\tAction= [ \"CONFIGURE\" \"RECONFIGURE\" ]");
    EXPECT_THAT(lines, Contains("\tReadcache= [  INTEGER ]"));
    EXPECT_THAT(lines, Contains("\tSplit= [ \"HIDDEN\" \"VISIBLE\"  STRING ]"));
    EXPECT_THAT(lines, Contains("\tOnlinesparemode= [ \"Dedicated\" \"AutoReplace\" ]"));
}

TEST(CommandLine, AMissingScriptIsReportedInTheDefaultErrorFile)
{
    const std::pair<Arguments, std::string> cases[] = {
        {{"-i", "missing.ini", "-e", "mine.txt"}, "missing.ini"},
        {{"-I", "-timer"}, "qdminput.ini"},
        {{"-syntax", "-i", "missing.ini"}, "missing.ini"},
    };
    for (const auto& [arguments, script] : cases) {
        CommandRunner tool;
        const Outcome outcome = tool.runRealProgram(arguments);
        EXPECT_EQ(outcome.status, 51);
        EXPECT_EQ(outcome.errors, "ERROR: (2867) Failure opening input file, File: " + script + "\n");
        EXPECT_EQ(outcome.output, "");
        EXPECT_FALSE(tool.exists("mine.txt"));
    }
}

TEST(CommandLine, ARefusedJobShowsTheUsageAndFails)
{
    const std::pair<Arguments, int> cases[] = {
        {{}, 0},
        {{"-bogus"}, 0},
        {{"-bogus", "-syntax"}, 0},
        {{"-c", "-bogus"}, 184},
        {{"-bogus", "-C"}, 184},
        {{"-c", "-slot"}, 184},
        {{"-i", "a.ini", "-reset", "-slot", ""}, 184},
        {{"-i", ""}, 184},
        {{"-i", "a.ini", "b.ini"}, 184},
        {{"-i", "-c"}, 184},
        {{"-c", "-internal", "-external"}, 184},
    };
    for (const auto& [arguments, status] : cases) {
        SCOPED_TRACE(Common::join(arguments, " "));
        const Outcome outcome = CommandRunner().runRealProgram(arguments);
        EXPECT_EQ(outcome.status, status);
        EXPECT_THAT(outcome.output, StartsWith("usage: "));
        EXPECT_EQ(outcome.errors, "");
    }
}

// An error file that is the script or the capture, by whatever name, would take its place as the run ends: the run is
// refused before it reads or writes anything, and says so in the file of the command line's errors.
TEST(CommandLine, RefusesAnErrorFileThatIsTheScriptOrTheCapture)
{
    const std::string script = "Action= Configure\nMethod= Custom\nController= First\nRaidd= 5\n";
    const std::string is = "is the script of the run, which it would take the place of: -e ";
    const std::string isCapture = "is the capture of the run, which it would take the place of: -e ";
    const std::pair<Arguments, std::string> cases[] = {
        {{"-i", "same.ini", "-e", "same.ini"}, is + "same.ini, -i same.ini"},
        {{"-i", "same.ini", "-e", "sub/../same.ini"}, is + "sub/../same.ini, -i same.ini"},
        {{"-i", "same.ini", "-e", "link.ini"}, is + "link.ini, -i same.ini"},
        {{"-i", "link.ini", "-e", "hard.ini"}, is + "hard.ini, -i link.ini"},
        {{"-c", "same.ini", "-e", "hard.ini"}, isCapture + "hard.ini, -c same.ini"},
        // Neither is there yet: both would make one file. A directory that holds no name to show whether it heeds
        // case may ignore it.
        {{"-c", "cap.ini", "-e", "./cap.ini"}, isCapture + "./cap.ini, -c cap.ini"},
        {{"-c", "cap.ini", "-e", "nowhere.ini"}, isCapture + "nowhere.ini, -c cap.ini"},
        {{"-c", "sub/cap.ini", "-e", "sub/CAP.ini"},
         "may be the capture of the run, where the file system ignores case, which it would take the place of: "
         "-e sub/CAP.ini, -c sub/cap.ini"},
    };
    for (const auto& [arguments, detail] : cases) {
        SCOPED_TRACE(Common::join(arguments, " "));
        CommandRunner tool(example("blank.json"));
        tool.write("same.ini", script);
        std::filesystem::create_directory(tool.path("sub"));
        std::filesystem::create_symlink("same.ini", tool.path("link.ini"));
        std::filesystem::create_hard_link(tool.path("same.ini"), tool.path("hard.ini"));
        std::filesystem::create_symlink("cap.ini", tool.path("nowhere.ini"));

        const Outcome outcome = tool.failingCommand(158).run(arguments);

        EXPECT_EQ(outcome.status, statusOf(3000));
        EXPECT_EQ(outcome.errors, "ERROR: (3000) Invalid Option, the error file " + detail + "\n");
        EXPECT_TRUE(outcome.commands.empty());
        EXPECT_EQ(tool.read("same.ini"), script);
        EXPECT_FALSE(tool.exists("cap.ini") || tool.exists("sub/cap.ini") || tool.exists("sub/CAP.ini"));
    }
}

TEST(CommandLine, AnErrorFileOfTheScriptsNameElsewhereTakesTheErrors)
{
    const std::string script = "Action= Configure\nMethod= Custom\nController= First\nRaidd= 5\n";
    CommandRunner tool(example("blank.json"));
    tool.write("same.ini", script);
    std::filesystem::create_directory(tool.path("sub"));

    const Outcome outcome = tool.run({"-i", "same.ini", "-e", "sub/same.ini"});

    EXPECT_EQ(outcome.status, statusOf(3001));
    EXPECT_EQ(tool.read("sub/same.ini"), "ERROR: (3001) Invalid Command, line 4: \"RAIDD= \"\n");
    EXPECT_EQ(tool.read("same.ini"), script);
}

// A directory that holds a name, looked up in the other case and not found, heeds case: two new names there that
// differ only in case are two files, and the run makes both.
TEST(CommandLine, ACaptureAndAnErrorFileThatTheDirectoryTellsApartAreBothMade)
{
    CommandRunner tool(example("blank.json"));
    std::filesystem::create_directory(tool.path("sub"));
    tool.write("sub/Notes.txt", "");

    // A failed read leaves the capture incomplete, which the error file says.
    const Outcome outcome = tool.failingCommand(20).run({"-c", "sub/cap.ini", "-e", "sub/CAP.ini"});

    EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
    EXPECT_THAT(tool.read("sub/CAP.ini"), StartsWith("ERROR: (3002) "));
    EXPECT_THAT(tool.read("sub/cap.ini"), StartsWith(";"));
}

} // namespace
