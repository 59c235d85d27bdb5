#pragma once

// Tables of reconfigure scripts, each applied to a server that holds data.

#include "tests/cli/apply_fixture.h"

#include <map>

namespace Testing {

inline const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

/// Array A is RAID 5 on drives 1 to 3 with the spare 8, and array B a mirror of 4 and 5; each has one logical drive.
/// Both patches go on top: the second is a JSON patch, which can reach into lists.
inline nlohmann::json busyController(const char* changes = "{}", const char* patch = "[]", int driveCount = 8)
{
    nlohmann::json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [7], "sizeMiB": 400000, "data": "first",
         "contents": {"0": "EB63"}},
        {"number": 2, "raid": "1", "dataDrives": [3, 4], "sizeMiB": 1020, "data": "second"}]})",
                                               driveCount);
    controller.merge_patch(nlohmann::json::parse(changes));
    return controller.patch(nlohmann::json::parse(patch));
}

/// By the number of the logical drive.
using VolumeData = std::map<int, std::string>;

inline VolumeData volumeData(const nlohmann::json& controller)
{
    VolumeData data;
    for (const nlohmann::json& drive : controller.value("logicalDrives", nlohmann::json::array()))
        data[drive["number"]] = drive.value("data", "");
    return data;
}

inline VolumeData volumeData(const CommandRunner& tool)
{
    return volumeData(tool.machine()["controllers"][0]);
}

struct Change {
    std::string name;
    std::string statements;
    std::string captured;
    nlohmann::json controller = busyController();
    std::vector<int> warnings = {};
    std::vector<int> errors = {};
    std::optional<VolumeData> data = {}; ///< By default, all stays where it was.

    friend std::ostream& operator<<(std::ostream& stream, const Change& change) { return stream << change.name; }
};

inline void expectOutcomeOf(const Change& change)
{
    CommandRunner tool(serverOf({change.controller}));
    const Outcome outcome = tool.apply(script(kReconfigure + change.statements));

    EXPECT_EQ(outcome.errorCodes(), change.errors) << outcome.errors;
    EXPECT_EQ(outcome.warningCodes(), change.warnings) << outcome.errors;
    EXPECT_EQ(outcome.status, change.errors.empty() ? 0 : statusOf(change.errors.back()));
    EXPECT_EQ(volumeData(tool), change.data.value_or(volumeData(change.controller)));
    // A deletion may leave logical drives that a blank controller numbers otherwise; the capture still reads them.
    EXPECT_TRUE(shows(captureAsRead(tool), change.captured));
}

struct Refusal {
    std::string statements;
    std::vector<int> errors;
    std::string ending; ///< Of one of the details.
    nlohmann::json controller = busyController();

    friend std::ostream& operator<<(std::ostream& stream, const Refusal& refusal)
    {
        return stream << refusal.errors.front();
    }
};

inline void expectNothingWritten(const Refusal& refusal)
{
    CommandRunner tool(serverOf({refusal.controller}));
    const Outcome outcome = tool.apply(script(kReconfigure + refusal.statements));

    EXPECT_EQ(outcome.errorCodes(), refusal.errors) << outcome.errors;
    EXPECT_EQ(outcome.status, statusOf(refusal.errors.back()));
    EXPECT_THAT(outcome.errors, testing::HasSubstr(refusal.ending + "\tController: "));
    EXPECT_THAT(outcome.errors, testing::EndsWith(", SLOT 1\n"));
    EXPECT_THAT(outcome.writes(), testing::IsEmpty());
}

/// Applies the statements with the first write of this opcode failing, which a trial run finds.
inline Outcome applyWithFailingWrite(CommandRunner& tool, const std::string& statements, unsigned opcode)
{
    const std::string before = tool.machineText();
    const int command = firstWrite(tool.apply(script(kReconfigure + statements)), opcode);
    EXPECT_NE(command, 0) << "no such write in: " << statements;
    tool.setMachine(before);
    return tool.failingCommand(command).apply(script(kReconfigure + statements));
}

} // namespace Testing
