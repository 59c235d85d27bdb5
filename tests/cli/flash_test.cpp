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
    EXPECT_THAT(outcome.errors, HasSubstr("Firmware Update Failed Firmware Flash not available because: "
                                          "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED"));
    EXPECT_THAT(outcome.writes(), IsEmpty());
}

} // namespace
