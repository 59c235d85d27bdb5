// A change that was made, and a step or a read after it that failed: the run reports the failure under the code of the
// statement, and says that the change was made, so that nobody takes it for undone.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

/// Array A with an encrypted volume 1 and a plain volume 2.
std::string encryptedServer()
{
    json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024, "encryption": {"encrypted": true}},
        {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})",
                                     3);
    controller["encryption"] = json::parse(R"({"enabled": true, "standalone": true, "mixedVolumes": true,
        "localKey": "MasterKey-01", "officerPassword": "Off1cer!pw"})");
    return serverOf({controller});
}

/// Array A is RAID 10 on four drives.
std::string mirroredServer()
{
    return serverOf({controllerWith(R"({"maxLogicalDrives": 32, "maxPhysicalDrives": 128,
        "logicalDrives": [{"number": 1, "raid": "10", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020}]})")});
}

/// Array A is RAID 10 on four drives, and holds two volumes: a split makes two pairs of twins.
std::string twoVolumeMirrorServer()
{
    return serverOf({controllerWith(R"({"maxLogicalDrives": 32, "maxPhysicalDrives": 128, "logicalDrives": [
        {"number": 1, "raid": "10", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020},
        {"number": 2, "raid": "10", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020}]})")});
}

/// Array A is a mirror of volume 1, array B holds volume 2, and the sixth drive is free.
std::string configuredServer()
{
    return serverOf({controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 2040},
        {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 4080}]})",
                                    6)});
}

json volumes(const CommandRunner& tool)
{
    return tool.machine()["controllers"][0]["logicalDrives"];
}

bool hasVolume(const CommandRunner& tool, int number)
{
    return std::ranges::any_of(volumes(tool), [&](const json& volume) { return volume["number"] == number; });
}

struct Case {
    const char* name;
    std::string server;
    std::string script;
    const char* change;  ///< In the line of the command that makes the change; null: the failing one is the first.
    const char* failing; ///< In the line of the first command after the change that fails.
    int code;
    const char* detail; ///< Said of a change that was made; null where it was not.
    bool (*isMade)(const CommandRunner&);
    std::string preparation = {}; ///< Applied, faultless, first.
    Arguments options = {};
};

/// The number of the first command of the log whose line holds `failing`, after the first that holds `change`.
int commandToFail(const Outcome& faultless, const Case& row)
{
    bool isAfterChange = row.change == nullptr;
    for (const LoggedCommand& command : faultless.commands) {
        if (isAfterChange && command.line.find(row.failing) != std::string::npos)
            return command.number;
        if (!isAfterChange && command.line.find(row.change) != std::string::npos)
            isAfterChange = true;
    }
    return 0;
}

TEST(MadeChanges, AreReportedAsMadeWhereWhatFollowedThemFailed)
{
    constexpr char kDeleted[] =
        ", Volume = 2. The logical drive was deleted; a step or a read after the deletion failed.";
    constexpr char kErased[] =
        ". The data was erased, and the volume is left hidden from the OS: showing it again failed.";
    constexpr char kSplit[] = ": the mirror was split, wholly or in part; a step or a read after the split failed.";
    constexpr char kJoined[] = ". The arrays were joined, wholly or in part; a step or a read after the join failed.";
    constexpr char kCreated[] = "Volume: 3. The logical drive was created; a step or a read after it failed.";
    constexpr char kCryptoErase[] = "cdb=2700000000101E"; // The encryption command's sub-command 16.
    const auto isDeleted = [](const CommandRunner& tool) { return !hasVolume(tool, 2); };
    const auto isHidden = [](const CommandRunner& tool) { return volumes(tool)[0].value("hidden", false); };
    const auto isSplit = [](const CommandRunner& tool) { return hasVolume(tool, 2); };
    const auto isJoined = [](const CommandRunner& tool) { return volumes(tool).size() == 1; };
    const auto isCreated = [](const CommandRunner& tool) { return hasVolume(tool, 3); };

    const std::string deletion = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0";
    const std::string erase = kReconfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / Array= A / "
                                             "LogicalDrive= 1 / InstantSecureErase= Yes";
    const std::string backup = kReconfigure + "Array= A / SplitMirror= SplitWithBackup";
    const std::string creation = kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / RAID= 0 / Size= 1000";
    const Case kCases[] = {
        // The read of logical drive 3 that follows the deletion, and the move that closes the gap.
        {"read after a deletion", example("configured.json"), deletion, "write bmic 0x51", "cdb=26020000000050", 3036,
         kDeleted, isDeleted},
        {"move after a deletion", example("configured.json"), deletion, "write bmic 0x51", "write bmic 0x54", 3036,
         kDeleted, isDeleted},
        {"the deletion itself", example("configured.json"), deletion, nullptr, "write bmic 0x51", 3036, nullptr,
         isDeleted},
        // Shown again by a read of the volume's configuration and a write of it.
        {"read after an erase", encryptedServer(), erase, kCryptoErase, "read bmic 0x50", 3064, kErased, isHidden},
        {"write after an erase", encryptedServer(), erase, kCryptoErase, "write bmic 0x51", 3064, kErased, isHidden},
        {"the erase itself", encryptedServer(), erase, nullptr, kCryptoErase, 3064, nullptr, isHidden},
        // The backup is marked as such after the split.
        {"read after a split", mirroredServer(), backup, "write bmic 0x5E", "read bmic 0x50", 3038, kSplit, isSplit},
        {"write after a split", mirroredServer(), backup, "write bmic 0x5E", "write bmic 0x51", 3038, kSplit, isSplit},
        {"the split itself", mirroredServer(), backup, nullptr, "write bmic 0x5E", 3038, nullptr, isSplit},
        {"read after a join",
         mirroredServer(),
         kReconfigure + "Array= B / Join= A",
         "write bmic 0x5E",
         "read bmic 0x50",
         3041,
         kJoined,
         isJoined,
         kReconfigure + "Array= A / Split= Hidden",
         {"-offline"}},
        {"the join itself",
         mirroredServer(),
         kReconfigure + "Array= B / Join= A",
         nullptr,
         "write bmic 0x5E",
         3041,
         nullptr,
         isJoined,
         kReconfigure + "Array= A / Split= Hidden",
         {"-offline"}},
        // The second pair is joined after the first.
        {"second pair of a join",
         twoVolumeMirrorServer(),
         kReconfigure + "Array= B / Join= A",
         "write bmic 0x5E",
         "write bmic 0x5E",
         3041,
         "The arrays were joined",
         [](const CommandRunner& tool) { return volumes(tool).size() == 3; },
         kReconfigure + "Array= A / Split= Hidden",
         {"-offline"}},
        // The creation reads the new volume back.
        {"read after a creation", configuredServer(), creation, "write bmic 0x51", "read bmic 0x50", 2838, kCreated,
         isCreated},
        {"the creation itself", configuredServer(), creation, nullptr, "write bmic 0x51", 2838, nullptr, isCreated},
        // Each volume of one creation is written in turn.
        {"second volume of a creation", configuredServer(),
         kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= Next / Repeat= 2 / RAID= 0 / Size= 1000",
         "write bmic 0x51", "write bmic 0x51", 2838, "The logical drive was created", isCreated},
    };

    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(row.server);
        if (!row.preparation.empty()) {
            ASSERT_TRUE(tool.apply(script(row.preparation), row.options).isClean());
        }
        const std::string prepared = tool.machineText();
        const Outcome faultless = tool.apply(script(row.script), row.options);
        ASSERT_TRUE(faultless.isClean()) << faultless;
        const int failing = commandToFail(faultless, row);
        ASSERT_NE(failing, 0) << faultless;

        tool.setMachine(prepared);
        tool.allowRejectedCommands();
        const Outcome failed = tool.failingCommand(failing).apply(script(row.script), row.options);
        EXPECT_THAT(failed.errorCodes(), Contains(row.code)) << failed;
        EXPECT_EQ(row.isMade(tool), row.detail != nullptr) << tool.machineText();
        if (row.detail) {
            EXPECT_THAT(failed.errors, HasSubstr(row.detail)) << failed;
        } else {
            EXPECT_THAT(failed.errors, Not(HasSubstr(" was "))) << failed;
        }
    }
}

} // namespace
