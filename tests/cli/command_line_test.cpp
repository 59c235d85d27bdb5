// What the tool does before it starts a job. None of it needs a machine, so the real program runs.

#include "common/text.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>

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

} // namespace
