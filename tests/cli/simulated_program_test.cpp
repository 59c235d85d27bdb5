#include "tests/support/command_runner.h"

#include <gmock/gmock.h>

using namespace Testing;
using testing::HasSubstr;

namespace {

TEST(SimulatedProgram, AFaultyMachineFileIsReportedAndLeftAlone)
{
    const std::string text = R"({"controllers": [{"slot": 1, "colour": "red"}]})";
    CommandRunner runner(text);

    const Outcome outcome = runner.run({"-c"});

    EXPECT_EQ(outcome.status, 70);
    EXPECT_THAT(outcome.diagnostics, HasSubstr("controllers[0]: unknown key \"colour\""));
    EXPECT_EQ(runner.machineText(), text);
}

TEST(SimulatedProgram, TheMachineIsWrittenBackEvenWhenTheToolFails)
{
    CommandRunner runner(R"({"controllers": [{"slot": 1}]})");

    EXPECT_NE(runner.run({"-i", "missing.ini"}).status, 0);

    EXPECT_THAT(runner.machineText(), HasSubstr(R"("logicalDrives": [])"));
}

} // namespace
