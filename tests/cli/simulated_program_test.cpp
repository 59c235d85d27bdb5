#include "tests/cli/apply_fixture.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <csignal>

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

TEST(SimulatedProgram, TheLibraryExampleListsTheControllersOfTheMachine)
{
    CommandRunner runner(example("configured.json"));

    const Outcome outcome = runner.runOnMachine("list-controllers-sim");

    // Each size in MiB is a whole number of cylinders of 255 heads and 32 sectors.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "SN0001, firmware 1.00\n"
                              "    logical drive 0: 417792000 blocks\n"
                              "    logical drive 1: 1044480000 blocks\n"
                              "    logical drive 2: 2088960000 blocks\n");
}

TEST(SimulatedProgram, TheMachineIsWrittenBackEvenWhenTheToolFails)
{
    CommandRunner runner(R"({"controllers": [{"slot": 1}]})");

    EXPECT_NE(runner.run({"-i", "missing.ini"}).status, 0);

    EXPECT_THAT(runner.machineText(), HasSubstr(R"("logicalDrives": [])"));
}

TEST(SimulatedProgram, WhatAnInterruptedRunChangedIsWrittenBack)
{
    const std::string machine =
        R"({"controllers": [{"slot": 1, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048578048}]}]})";
    const std::string script = "Action= Configure\nMethod= Custom\nController= Slot 1\nArray= A\nDrive= 1I:1:1\n"
                               "LogicalDrive= 1\nRAID= 0\n";
    CommandRunner runner(machine);
    const int write = firstWrite(runner.apply(script), 0x51);
    ASSERT_NE(write, 0);

    runner.setMachine(machine);
    EXPECT_EQ(runner.interruptedAfter(write).apply(script).status, SIGINT);
    EXPECT_EQ(runner.machine()["controllers"][0]["logicalDrives"].size(), 1U);
}

} // namespace
