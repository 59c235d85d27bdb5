#include "common/byte_view.h"
#include "common/hex.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace Testing;
using namespace testing;

namespace {

struct FirmwareKeyword : Test {
    FirmwareKeyword()
    {
        for (int i = 0; image.size() < 40000; ++i)
            image += std::to_string(10000 + i);
        tool.write("fw.bin", image);
    }

    void useController(const std::string& settings)
    {
        tool.setMachine(R"({"controllers": [{"slot": 1, )" + settings + "}]}");
    }

    Outcome flash(const std::string& fileName)
    {
        return tool.apply("Action= Configure\nMethod= Custom\nController= Slot 1\nFirmware= " + fileName + "\n");
    }

    static std::vector<unsigned> writtenOpcodes(const Outcome& outcome)
    {
        std::vector<unsigned> opcodes;
        for (const LoggedCommand& command : outcome.writes())
            opcodes.push_back(command.opcode);
        return opcodes;
    }

    CommandRunner tool{R"({"controllers": [{"slot": 1}]})"};
    std::string image;
};

TEST_F(FirmwareKeyword, FlashesTheFileAndAsksForAReboot)
{
    const Outcome outcome = flash("\"fw.bin\"");

    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.errors,
                StartsWith("Warning: (4005) The system must be rebooted for the firmware flash to complete."));
    EXPECT_THAT(writtenOpcodes(outcome), ElementsAre(0x98, 0xD3, 0xD2, 0xD2, 0xD2, 0xF7, 0x99));
    EXPECT_TRUE(tool.machine()["controllers"][0]["flash"]["image"] == bytesToHex(Common::bytesOfText(image)));
}

TEST_F(FirmwareKeyword, ARefusedSegmentIsAnErrorAndNothingIsFlashed)
{
    for (const std::string driver : {"vxkv", "aacraid"}) {
        useController(R"("driver": ")" + driver + "\"");
        const int secondSegment = flash("fw.bin").writes().at(3).number;
        tool.failingCommand(secondSegment);
        const Outcome outcome = flash("fw.bin");

        EXPECT_EQ(outcome.status, 216) << outcome;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3032));
        EXPECT_THAT(outcome.warningCodes(), IsEmpty());
        EXPECT_THAT(writtenOpcodes(outcome), ElementsAre(0x98, 0xD3, 0xD2, 0xD2, 0x99));
        // The controller holds what it collected until the next flash frees it.
        EXPECT_THAT(outcome.errors, HasSubstr("Changes made by this run: the firmware of the controller was changed in "
                                              "part"))
            << outcome;
    }
}

TEST_F(FirmwareKeyword, AnUnusableFileSendsNothing)
{
    tool.write("empty.bin", "");
    const std::pair<const char*, std::vector<int>> rows[] = {
        {"absent.bin", {3031, 3032}}, {"empty.bin", {3032}}, {".", {3032}}};
    for (const auto& [fileName, errors] : rows) {
        const Outcome outcome = flash(fileName);
        EXPECT_EQ(outcome.status, 216) << outcome;
        EXPECT_EQ(outcome.errorCodes(), errors);
        EXPECT_THAT(outcome.writes(), IsEmpty());
    }
}

TEST_F(FirmwareKeyword, LockedFirmwareSaysWhy)
{
    useController(R"("encryption": {"enabled": true, "standalone": true, "officerPassword": "Off1cer!pw",
                                    "localKey": "MasterKey-01", "firmwareLocked": true})");
    const Outcome outcome = flash("fw.bin");

    EXPECT_EQ(outcome.status, 216) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Firmware Update Failed Firmware Flash not available because: FW locked"));
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

// An interrupt at any command of a flash ends the run with the signal's number, and leaves the controller's own work
// resumed. One that comes before the flash pauses that work ends it with nothing sent. One that comes after the pause
// but before the flash command stops the download there: the firmware stays as it was, and the error file says what the
// controller collected, as the stop's one error: the flash did not fail. One that comes after the flash command lets
// the flash end whole, and the error file says so, and that the system must be restarted. The stop's error names the
// controller, as the run's other errors do.
TEST_F(FirmwareKeyword, AnInterruptAtAnyCommandLeavesTheControllerResumedAndSaysWhatWasDone)
{
    constexpr unsigned kPause = 0x98;
    constexpr unsigned kFlash = 0xF7;
    constexpr unsigned kResume = 0x99;
    const std::string kController = "\tController: Korvane Q603, SLOT 1\n";
    for (const std::string driver : {"vxkv", "aacraid"}) {
        SCOPED_TRACE(driver);
        const std::string driverSetting = R"("driver": ")" + driver + "\"";
        useController(driverSetting);
        const Outcome whole = flash("fw.bin");
        ASSERT_EQ(whole.status, 0) << whole;
        ASSERT_EQ(whole.writes().front().opcode, kPause) << whole;
        const int pause = whole.writes().front().number;
        const std::vector<LoggedCommand> wholeWrites = whole.writes();
        const auto flashCommand = std::ranges::find(wholeWrites, kFlash, &LoggedCommand::opcode);
        ASSERT_NE(flashCommand, wholeWrites.end()) << whole;
        const int flashNumber = flashCommand->number;

        for (int number = 1; number <= whole.commands.back().number; ++number) {
            SCOPED_TRACE(number);
            useController(driverSetting);
            tool.interruptedAfter(number);
            const Outcome interrupted = flash("fw.bin");
            EXPECT_EQ(interrupted.status, SIGINT) << interrupted;
            if (number < pause) {
                EXPECT_THAT(interrupted.writes(), IsEmpty());
                EXPECT_EQ(interrupted.errors, "");
                continue;
            }
            EXPECT_EQ(interrupted.commands.back().opcode, kResume) << interrupted;
            if (number < flashNumber) {
                const std::vector<unsigned> written = writtenOpcodes(interrupted);
                EXPECT_THAT(written, Not(Contains(kFlash))) << interrupted;
                EXPECT_LT(written.size(), writtenOpcodes(whole).size()) << interrupted;
                const nlohmann::json controller = tool.machine()["controllers"][0];
                EXPECT_FALSE(controller.contains("flash") && controller["flash"].value("image", std::string()) ==
                                                                 bytesToHex(Common::bytesOfText(image)));
                // The segments that the controller collected are its state until the next flash frees them.
                constexpr unsigned kCollect = 0xD2;
                if (std::ranges::find(written, kCollect) == written.end()) {
                    EXPECT_EQ(interrupted.errors, "") << interrupted;
                } else {
                    EXPECT_THAT(interrupted.errorCodes(), ElementsAre(3002)) << interrupted;
                    EXPECT_THAT(interrupted.errors,
                                EndsWith("the run was stopped by signal 2. Changes made by this run: the firmware of "
                                         "the controller was changed in part." +
                                         kController))
                        << interrupted;
                }
                continue;
            }
            // The new firmware runs after a restart, which the report asks for as it would without the signal.
            EXPECT_EQ(writtenOpcodes(interrupted), writtenOpcodes(whole)) << interrupted;
            EXPECT_THAT(interrupted.warningCodes(), ElementsAre(4005)) << interrupted;
            EXPECT_THAT(interrupted.errorCodes(), ElementsAre(3002)) << interrupted;
            EXPECT_THAT(interrupted.errors, EndsWith("ERROR: (3002) Command Failed, the run was stopped by signal 2. "
                                                     "Changes made by this run: the firmware of the controller was "
                                                     "changed." +
                                                     kController));
        }
    }
}

// A flash whose segment or flash command fails as a signal comes failed all the same: the report gives its 3032 and
// then the stop, and the run ends with the signal's number. A pause that the controller refuses leaves nothing behind:
// the flash goes on, and the run ends as the flash does.
TEST_F(FirmwareKeyword, AFailureAsASignalComesIsSaidAndARefusedPauseIsNot)
{
    const std::vector<LoggedCommand> writes = flash("fw.bin").writes();
    ASSERT_THAT(writtenOpcodes(flash("fw.bin")), ElementsAre(0x98, 0xD3, 0xD2, 0xD2, 0xD2, 0xF7, 0x99));
    const std::string stopped = "ERROR: (3002) Command Failed, the run was stopped by signal 2. Changes made by this "
                                "run: the firmware of the controller was changed in part.\tController: Korvane Q603, "
                                "SLOT 1\n";
    const std::string failed = "ERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT 1\n";
    struct Row {
        const char* name;
        std::vector<int> failing; ///< The indices of the written commands that fail.
        int interrupted;          ///< The index of the one after which SIGINT comes; -1 for none.
        int status;
        std::string errors;
    };
    const Row rows[] = {
        {"a segment fails", {3}, 3, SIGINT, failed + stopped},
        {"the flash command fails", {5}, 5, SIGINT, failed + stopped},
        {"the pause and the flash command fail",
         {0, 5},
         -1,
         statusOf(3032),
         "ERROR: (3032) Firmware Update Failed. Changes made by this run: the firmware of the controller was changed "
         "in part.\tController: Korvane Q603, SLOT 1\n"},
        {"the pause fails",
         {0},
         -1,
         0,
         "Warning: (4005) The system must be rebooted for the firmware flash to complete.\tController: Korvane Q603, "
         "SLOT 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.interrupted >= 0)
            tool.signalledAfter({{writes.at(row.interrupted).number, SIGINT}}, CommandRunner::Sender::Process);
        for (const int failing : row.failing)
            tool.alsoFailing(writes.at(failing).number);
        const Outcome outcome = flash("fw.bin");
        EXPECT_EQ(outcome.status, row.status) << outcome;
        EXPECT_EQ(outcome.errors, row.errors) << outcome;
        EXPECT_EQ(writtenOpcodes(outcome).back(), 0x99U) << outcome;
    }
}

// A signal that comes during the flash of the first of two controllers ends the run before the second, and its report
// names the first, where the signal came, not the second, which the run had not begun. It still says what the run
// left undone on the first: a controller whose work was not resumed stays paused.
TEST_F(FirmwareKeyword, ASignalLeavesTheWorkLeftUndoneInTheReport)
{
    const std::string twoControllers = R"({"controllers": [{"slot": 1}, {"slot": 2}]})";
    tool.setMachine(twoControllers);
    const std::string script = "Action= Configure\nMethod= Custom\nController= All\nFirmware= fw.bin\n";
    const std::vector<LoggedCommand> writes = tool.apply(script).writes();
    const auto flashOf = [&](unsigned opcode) {
        return std::ranges::find(writes, opcode, &LoggedCommand::opcode)->number;
    };
    ASSERT_EQ(std::ranges::count(writes, 0xF7U, &LoggedCommand::opcode), 2);
    const std::string stopped = "ERROR: (3002) Command Failed, the run was stopped by signal 2. Changes made by this "
                                "run: SLOT 1: the firmware of the controller was changed.\tController: Korvane Q603, "
                                "SLOT 1\n";
    const std::string rebooted =
        "Warning: (4005) The system must be rebooted for the firmware flash to complete.\tController: Korvane Q603, "
        "SLOT 1\n";

    tool.setMachine(twoControllers);
    tool.signalledAfter({{flashOf(0xF7), SIGINT}}, CommandRunner::Sender::Process);
    const Outcome resumed = tool.apply(script);
    EXPECT_EQ(resumed.status, SIGINT) << resumed;
    EXPECT_EQ(resumed.errors, rebooted + stopped);

    tool.setMachine(twoControllers);
    tool.signalledAfter({{flashOf(0xF7), SIGINT}}, CommandRunner::Sender::Process).alsoFailing(flashOf(0x99));
    const Outcome interrupted = tool.apply(script);
    EXPECT_EQ(interrupted.status, SIGINT) << interrupted;
    EXPECT_EQ(std::ranges::count(writtenOpcodes(interrupted), 0xF7U), 1) << interrupted;
    EXPECT_EQ(interrupted.errors, rebooted +
                                      "ERROR: (3002) Command Failed, the background activity was not resumed after "
                                      "the firmware flash.\tController: Korvane Q603, SLOT 1\n" +
                                      stopped);
}

} // namespace
