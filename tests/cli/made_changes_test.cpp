// A change that was made, and a step, a read or a check after it that failed: the run reports the failure under its
// own code, and its last error says what the run changed, so that nobody takes a change for undone. A run that fails
// before its first change says nothing of the kind.

#include "tests/cli/apply_fixture.h"

#include <functional>

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";
const std::string kLogin = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

/// "Off1cer!pw", as the simulated controller keeps it.
constexpr char kOfficerPasswordAsKept[] = "digest:7D8797CF";

constexpr char kEncryptionSetUp[] = R"({"enabled": true, "standalone": true, "mixedVolumes": true,
    "localKey": "MasterKey-01", "officerPassword": "Off1cer!pw"})";

/// Array A with an encrypted volume 1 and a plain volume 2.
std::string encryptedServer()
{
    json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024, "encryption": {"encrypted": true}},
        {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})",
                                     3);
    controller["encryption"] = json::parse(kEncryptionSetUp);
    return serverOf({controller});
}

/// The server of the examples with encryption set up and these logical drives encrypted. Where `keepsChangingKeys`,
/// a change of keys begins and never ends, so that the machine file shows it.
std::string encryptedExample(std::initializer_list<int> encrypted, bool keepsChangingKeys = false)
{
    json machine = json::parse(example("configured.json"));
    json& controller = machine["controllers"][0];
    controller["encryption"] = json::parse(kEncryptionSetUp);
    controller["encryption"]["slow"] = keepsChangingKeys;
    for (const int number : encrypted)
        controller["logicalDrives"][number - 1]["encryption"] = {{"encrypted", true}};
    return machine.dump();
}

/// The server of the examples, its free drive 2I:1:6 a solid state one.
std::string freeSolidStateDriveServer()
{
    json machine = json::parse(example("configured.json"));
    machine["controllers"][0]["drives"][7]["interface"] = "SATASSD";
    return machine.dump();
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

/// examples/configured.json, with a boot record on logical drive 2, which a deletion marks before it deletes.
std::string bootRecordServer()
{
    json machine = json::parse(example("configured.json"));
    machine["controllers"][0]["logicalDrives"][1]["contents"] = {{"0", std::string(1020, '0') + "55AA"}};
    return machine.dump();
}

json bootVolumeContents()
{
    return {{"0", std::string(1020, '0') + "55AA"}, {"1", "4546492050415254"}};
}

/// examples/configured.json, with a boot record and a partition table on logical drive 2, and logical drive 2 the
/// controller's primary boot volume.
std::string bootVolumeServer()
{
    json machine = json::parse(example("configured.json"));
    json& controller = machine["controllers"][0];
    controller["logicalDrives"][1]["contents"] = bootVolumeContents();
    controller["logicalDrives"][1]["identifier"] = "60076580000000030000000100000002";
    controller["parameters"]["primaryBootVolume"] = "60076580000000030000000100000002";
    return machine.dump();
}

json volumes(const CommandRunner& tool)
{
    return tool.machine()["controllers"][0]["logicalDrives"];
}

bool hasVolume(const CommandRunner& tool, int number)
{
    return std::ranges::any_of(volumes(tool), [&](const json& volume) { return volume["number"] == number; });
}

/// The numbers of the logical drives whose encryption is in this state: "encrypted", or an activity such as
/// "rekeying".
std::vector<int> volumesWhere(const CommandRunner& tool, const std::string& state)
{
    std::vector<int> numbers;
    for (const json& volume : volumes(tool)) {
        const json encryption = volume.value("encryption", json::object());
        if (state == "encrypted" ? encryption.value("encrypted", false) : encryption.value("activity", "") == state)
            numbers.push_back(volume["number"]);
    }
    return numbers;
}

/// The server of the examples, with logical drive 2 of array B transforming.
std::string transformingServer()
{
    json machine = json::parse(example("configured.json"));
    machine["controllers"][0]["logicalDrives"][1].update({{"status", 10}, {"progress", {{"blocksLeft", 100000}}}});
    return machine.dump();
}

/// The server of the examples, and in slot 2 a controller whose one logical drive is transforming.
std::string secondControllerTransforming()
{
    json machine = json::parse(example("configured.json"));
    json second = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024,
        "status": 10, "progress": {"blocksLeft": 1000}}]})",
                                 2);
    second["slot"] = 2;
    machine["controllers"].push_back(second);
    return machine.dump();
}

struct Case {
    const char* name;
    std::string server;
    std::string script;
    const char* change;  ///< In the line of the command that makes the change; null: the failing one is the first.
    const char* failing; ///< In the line of the first command after the change that fails; null: the run fails itself.
    int code;
    const char* detail; ///< Said of a change that was made; null where it was not.
    std::function<bool(const CommandRunner&)> isMade;
    std::string preparation = {}; ///< Applied, faultless, first.
    Arguments options = {};
    const char* alsoFailing = nullptr; ///< In the line of a command after the failing one that fails as well.
};

/// The number of the first command of the log whose line holds `failing`, after the first that holds `change` and
/// after the command `after`.
int commandToFail(const Outcome& faultless, const char* change, const char* failing, int after = 0)
{
    bool isAfterChange = change == nullptr;
    for (const LoggedCommand& command : faultless.commands) {
        if (command.number <= after)
            continue;
        if (isAfterChange && command.line.find(failing) != std::string::npos)
            return command.number;
        if (!isAfterChange && command.line.find(change) != std::string::npos)
            isAfterChange = true;
    }
    return 0;
}

/// The run of the row: with its command failed, or as it is where it fails by itself.
Outcome failedRun(CommandRunner& tool, const Case& row)
{
    const std::string prepared = tool.machineText();
    if (!row.failing)
        return tool.apply(script(row.script), row.options);

    const Outcome faultless = tool.apply(script(row.script), row.options);
    EXPECT_TRUE(faultless.isClean()) << faultless;
    const int failing = commandToFail(faultless, row.change, row.failing);
    EXPECT_NE(failing, 0) << faultless;
    tool.setMachine(prepared);
    tool.allowRejectedCommands();
    // The second command is found in the run that the first failure takes, such as one that takes back a change.
    int alsoFailing = 0;
    if (row.alsoFailing) {
        const Outcome failedOnce = tool.failingCommand(failing).apply(script(row.script), row.options);
        alsoFailing = commandToFail(failedOnce, nullptr, row.alsoFailing, failing);
        EXPECT_NE(alsoFailing, 0) << failedOnce;
        tool.setMachine(prepared);
    }
    if (alsoFailing)
        tool.failingCommands({failing, alsoFailing});
    else
        tool.failingCommand(failing);
    return tool.apply(script(row.script), row.options);
}

TEST(MadeChanges, AreReportedAsMadeWhereWhatFollowedThemFailed)
{
    constexpr char kDeletedFirst[] =
        ". Changes made by this run: logical drive 2 was deleted, and a step after the deletion failed.";
    constexpr char kErased[] = ". Changes made by this run: the data of logical drive 1 was erased, and the volume is "
                               "left hidden from the OS: showing it again failed.";
    constexpr char kSplit[] =
        ". Changes made by this run: array A was split with a backup, and a step after the split failed.";
    constexpr char kJoined[] = ". Changes made by this run: array B was joined with its mirror, and a step after the "
                               "join failed.";
    constexpr char kCreated[] =
        "Volume: 3. Changes made by this run: logical drive 3 was created, and a step that followed failed.";
    constexpr char kCryptoErase[] = "cdb=2700000000101E"; // The encryption command's sub-command 16.
    constexpr char kClearing[] = "write bmic 0x6E";
    constexpr char kConfiguration[] = "write bmic 0x51"; // Of a logical drive: its deletion, its creation.
    constexpr char kLayout[] = "write bmic 0x54";        // Also what moves the logical drives behind a deleted one.
    const auto isDeleted = [](const CommandRunner& tool) { return !hasVolume(tool, 2); };
    const auto isHidden = [](const CommandRunner& tool) { return volumes(tool)[0].value("hidden", false); };
    const auto isSplit = [](const CommandRunner& tool) { return hasVolume(tool, 2); };
    const auto isJoined = [](const CommandRunner& tool) { return volumes(tool).size() == 1; };
    const auto isCreated = [](const CommandRunner& tool) { return hasVolume(tool, 3); };
    const auto isCleared = [](const CommandRunner& tool) { return volumes(tool).empty(); };
    // configured.json: 204000 MiB of 2048 blocks.
    const auto isExtended = [](const CommandRunner& tool) { return volumes(tool)[0]["blocks"] != 204000 * 2048; };
    // Logical drive 2 took the sixth drive, and logical drive 3 kept its four.
    const auto isHalfExpanded = [](const CommandRunner& tool) {
        return volumes(tool)[1]["dataDrives"].size() == 5 && volumes(tool)[2]["dataDrives"].size() == 4;
    };

    const std::string deletion = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0";
    const std::string erase = kReconfigure + kLogin + "Array= A / LogicalDrive= 1 / InstantSecureErase= Yes";
    const std::string oneButton = kReconfigure + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode";
    constexpr char kKeyChange[] = "cdb=2700000000101E";    // The same sub-command encodes a volume and rekeys it.
    constexpr char kFirmwareLock[] = "cdb=2700000000111E"; // The last step of a one-button setup.
    constexpr char kVolumeStatus[] = "read bmic 0x12";     // Which tells whether a volume is encrypted.
    const auto encryptedAre = [](std::vector<int> numbers) {
        return [numbers](const CommandRunner& tool) {
            return tool.machine()["controllers"][0].contains("encryption") &&
                   volumesWhere(tool, "encrypted") == numbers;
        };
    };
    const std::string backup = kReconfigure + "Array= A / SplitMirror= SplitWithBackup";
    const std::string creation = kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / RAID= 0 / Size= 1000";
    const std::string expansion = kReconfigure + "Array= B / Drive= 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:6";
    // Sections are carried out from the last: the extension of array A, then the migration on the transforming B.
    const std::string extensionThenMigration =
        kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0 / Array= A / LogicalDrive= 1 / Size= 220000";
    // -reset with the server's own capture clears it and builds it again.
    const std::string ownCapture = CommandRunner(example("configured.json")).capture();
    const Case kCases[] = {
        // The read of logical drive 3 that follows the deletion, and the move that closes the gap.
        {"read after a deletion", example("configured.json"), deletion, kConfiguration, "cdb=26020000000050", 3036,
         kDeletedFirst, isDeleted},
        {"move after a deletion", example("configured.json"), deletion, kConfiguration, kLayout, 3036, kDeletedFirst,
         isDeleted},
        {"the deletion itself", example("configured.json"), deletion, nullptr, kConfiguration, 3036, nullptr,
         isDeleted},
        // The statement is done, and the reading of the controller after it fails.
        {"rediscovery after a deletion", example("configured.json"), deletion, kLayout, "read bmic 0x11", 3002,
         "the configuration of the controller could not be read. Changes made by this run: logical drive 2 was "
         "deleted.",
         isDeleted},
        // The second identify read of the discovery: the controller is left unread, and the run stops before it acts.
        {"a read before the deletion", example("configured.json"), deletion, "read bmic 0x11 ok slot=1 length=640",
         "read bmic 0x11", 3002, nullptr, isDeleted},
        // The check of the next statement refuses, after the change of the one before it.
        {"the check of the next statement", transformingServer(), extensionThenMigration, nullptr, nullptr, 3034,
         "Array: B. Changes made by this run: the size of logical drive 1 was changed.", isExtended},
        // On a server of several controllers, the words name the controller of each change.
        {"the check of the next controller", secondControllerTransforming(),
         deletion + " / Controller= Slot 2 / Array= A / LogicalDrive= 1 / RAID= 0", nullptr, nullptr, 3034,
         "Array: A. Changes made by this run: SLOT 1: logical drive 2 was deleted.", isDeleted},
        {"the check of the first statement", transformingServer(),
         kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0", nullptr, nullptr, 3034, nullptr,
         [](const CommandRunner& tool) { return volumes(tool)[2]["raid"] != "5"; }},
        // -reset clears, and the automatic configuration after it fails at its first logical drive.
        {"configure after a reset",
         example("configured.json"),
         example("automatic.ini"),
         kClearing,
         kConfiguration,
         3009,
         ". Changes made by this run: the configuration of the controller was cleared.",
         isCleared,
         {},
         {"-reset"}},
        {"a step after the clearing of a reset",
         example("configured.json"),
         example("automatic.ini"),
         kClearing,
         "read bmic",
         3002,
         "the configuration of the controller was cleared, and a step that followed failed.",
         isCleared,
         {},
         {"-reset"}},
        // The first logical drive of the automatic configuration is made, and its cache setting fails. The operations
        // that made it pass its failure on, and stand for no change of their own.
        {"the cache of the first logical drive after a reset",
         example("configured.json"),
         example("automatic.ini"),
         kConfiguration,
         "write bmic 0xC0",
         3009,
         ". Changes made by this run: the configuration of the controller was cleared; logical drive 1 was created, "
         "and "
         "a step that followed failed.",
         [](const CommandRunner& tool) { return volumes(tool).size() == 1; },
         {},
         {"-reset"}},
        // The automatic configuration after a reset makes the free space of its new array into logical drives, and the
        // next creation fails.
        {"the creation after the free space of a new array after a reset",
         example("configured.json"),
         example("automatic.ini"),
         "write bmic 0x57",
         kConfiguration,
         3009,
         ". Changes made by this run: the configuration of the controller was cleared; the free space of array A was "
         "made into logical drives.",
         [](const CommandRunner& tool) { return volumes(tool).size() == 1; },
         {},
         {"-reset"}},
        // Before it clears, the reset writes the controller's settings as they are: that changes nothing.
        {"the settings before a reset",
         example("configured.json"),
         example("automatic.ini"),
         nullptr,
         "write bmic 0x62",
         3002,
         nullptr,
         isCleared,
         {},
         {"-reset"}},
        // Array B has two logical drives, and the controller takes the new layout of one at a time.
        {"second layout of an expansion", example("configured.json"), expansion, kLayout, kLayout, 2830,
         "(2830) Cannot expand Array. Changes made by this run: array B was expanded in part (logical drive 2 was "
         "moved, logical drive 3 was not).",
         isHalfExpanded},
        {"first layout of an expansion", example("configured.json"), expansion, nullptr, kLayout, 2830, nullptr,
         isHalfExpanded},
        // Logical drive 3 is moved out of the way first; the extension of logical drive 2 itself fails.
        {"the layout before an extension", example("configured.json"),
         kReconfigure + "Array= B / LogicalDrive= 2 / Size= Max", kLayout, kLayout, 2841,
         ". Changes made by this run: the layout of array B was changed in part (logical drive 3 was moved, logical "
         "drive 2 was not).",
         [](const CommandRunner& tool) { return volumes(tool)[2].contains("offset"); }},
        // A password check sent as a write, and a reading after it that fails.
        {"read after a login", encryptedServer(), erase, "cdb=2700000000141E", "read bmic 0x11", 3002, nullptr,
         isHidden},
        // Shown again by a read of the volume's configuration and a write of it.
        {"read after an erase", encryptedServer(), erase, kCryptoErase, "read bmic 0x50", 3064, kErased, isHidden},
        {"write after an erase", encryptedServer(), erase, kCryptoErase, "write bmic 0x51", 3064, kErased, isHidden},
        // A refused erase shows the volume again: the run leaves it as it was.
        {"the erase itself", encryptedServer(), erase, nullptr, kCryptoErase, 3064, nullptr, isHidden},
        {"the erase and showing the volume again",
         encryptedServer(),
         erase,
         nullptr,
         kCryptoErase,
         3064,
         ". Changes made by this run: the configuration of logical drive 1 was changed to hide it from the OS, and its "
         "data was not erased.",
         isHidden,
         {},
         {},
         "write bmic 0x51"},
        // A mark whose write failed never reached the volume, and the other is taken off again: nothing was made.
        {"the first mark and the deletion itself",
         bootVolumeServer(),
         deletion,
         nullptr,
         "write scsi 0x8A",
         3036,
         nullptr,
         [](const CommandRunner& tool) {
             return !hasVolume(tool, 2) || volumes(tool)[1]["contents"] != bootVolumeContents();
         },
         {},
         {},
         kConfiguration},
        // The deletion fails after the volume was taken out of the boot settings, and giving them back fails too.
        {"the deletion of a boot volume and giving its setting back",
         bootVolumeServer(),
         deletion,
         "write bmic 0x63",
         kConfiguration,
         3036,
         ". Changes made by this run: the boot volumes of the controller were changed.",
         [](const CommandRunner& tool) {
             return hasVolume(tool, 2) &&
                    !tool.machine()["controllers"][0].value("parameters", json::object()).contains("primaryBootVolume");
         },
         {},
         {},
         "write bmic 0x63"},
        // The controller knows a new array only by its logical drives: taking the array off the SSD bypass path before
        // its first writes the accelerator map of the controller.
        {"the accelerator map before a new array's first logical drive", freeSolidStateDriveServer(),
         kConfigure + "Array= C / Drive= 2I:1:6 / SSDFendrel= Disable / LogicalDrive= 4 / RAID= 0 / Size= 10000",
         "write bmic 0xC0", kConfiguration, 2838,
         ". Changes made by this run: the cache settings of the controller were changed.",
         [](const CommandRunner& tool) { return tool.machine()["controllers"][0].contains("cache"); }},
        // The spares are given to one logical drive of the array after the other.
        {"the spare of the second logical drive of an array", example("configured.json"),
         kReconfigure + "Array= B / OnlineSpare= 2I:1:6", kConfiguration, kConfiguration, 2831,
         ". Changes made by this run: the spares of array B were changed in part (logical drive 2 was changed, "
         "logical drive 3 was not).",
         [](const CommandRunner& tool) { return volumes(tool)[1]["spareDrives"] == json::array({7}); }},
        // The new password stands where the login with it fails.
        {"the login with a new password", encryptedServer(),
         kReconfigure + kLogin + "EncryptionCryptoPasswordSet= N3w!passw0rd", "cdb=27000000000C1E",
         "cdb=2700000000141E", 3067,
         ". Changes made by this run: the encryption passwords of the controller were changed, and a step that "
         "followed failed.",
         [](const CommandRunner& tool) {
             return tool.machine()["controllers"][0]["encryption"]["officerPassword"] != kOfficerPasswordAsKept;
         }},
        // A flush writes out what the cache holds, and changes no setting.
        {"a cache flush before the check of the next controller", secondControllerTransforming(),
         kReconfigure + "CacheState= FlushEnable / Controller= Slot 2 / Array= A / LogicalDrive= 1 / RAID= 0", nullptr,
         nullptr, 3034, nullptr,
         [](const CommandRunner& tool) { return tool.machine()["controllers"][0].contains("cache"); }},
        // The backup is marked as such after the split.
        {"read after a split", mirroredServer(), backup, "write bmic 0x5E", "read bmic 0x50", 3038, kSplit, isSplit},
        {"write after a split", mirroredServer(), backup, "write bmic 0x5E", "write bmic 0x51", 3038, kSplit, isSplit},
        {"the split itself", mirroredServer(), backup, nullptr, "write bmic 0x5E", 3038, nullptr, isSplit},
        // Each volume is split in turn, and its twin marked as a backup.
        {"second split of an array", twoVolumeMirrorServer(), backup, "write bmic 0x5E", "write bmic 0x5E", 3038,
         ". Changes made by this run: array A was split with a backup in part (logical drive 1 was split, logical "
         "drive 2 was not).",
         [](const CommandRunner& tool) { return volumes(tool).size() == 3; }},
        {"the mark of the first twin of two", twoVolumeMirrorServer(), backup, "write bmic 0x5E", "write bmic 0x51",
         3038,
         ". Changes made by this run: array A was split with a backup in part (logical drive 1 was split, logical "
         "drive 2 was not).",
         [](const CommandRunner& tool) { return volumes(tool).size() == 3; }},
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
         ". Changes made by this run: array B was joined with its mirror in part (logical drive 3 was joined, logical "
         "drive 4 was not).",
         [](const CommandRunner& tool) { return volumes(tool).size() == 3; },
         kReconfigure + "Array= A / Split= Hidden",
         {"-offline"}},
        // The first pair is joined, and the reading of it that follows fails: the second pair is never joined.
        {"read after the first pair of a join",
         twoVolumeMirrorServer(),
         kReconfigure + "Array= B / Join= A",
         "write bmic 0x5E",
         "read bmic 0x50",
         3041,
         ". Changes made by this run: array B was joined with its mirror in part (logical drive 3 was joined, logical "
         "drive 4 was not).",
         [](const CommandRunner& tool) { return volumes(tool).size() == 3; },
         kReconfigure + "Array= A / Split= Hidden",
         {"-offline"}},
        // A setup that fails at its master key takes back its password and its recovery question.
        {"the master key of a setup", example("configured.json"),
         kReconfigure + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode", nullptr, "cdb=2700000000131E",
         3065, nullptr,
         [](const CommandRunner& tool) { return tool.machine()["controllers"][0].contains("encryption"); }},
        // A first set-up by statements sets the officer password and the master key with the mode.
        {"a read after a set-up by statements", example("configured.json"),
         kReconfigure + "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                        "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01",
         "cdb=27000000000D1E", "read bmic", 3002, "Changes made by this run: encryption on the controller was set up.",
         [](const CommandRunner& tool) { return tool.machine()["controllers"][0].contains("encryption"); }},
        // A one-button setup is whole before it encodes the volumes, which the words name one by one.
        {"the first encoding of a setup", example("configured.json"), oneButton, kFirmwareLock, kVolumeStatus, 3065,
         ". Changes made by this run: encryption on the controller was set up, and the encoding of its logical drives "
         "failed (logical drives 1, 2 and 3 were not encoded).",
         encryptedAre({})},
        {"a later encoding of a setup", example("configured.json"), oneButton, kKeyChange, kVolumeStatus, 3065,
         ". Changes made by this run: encryption on the controller was set up, and the encoding of its logical drives "
         "failed (logical drive 1 was encoded, logical drives 2 and 3 were not).",
         encryptedAre({1})},
        {"rediscovery after a setup", example("configured.json"), oneButton, kKeyChange, "read bmic 0x11", 3002,
         "could not be read. Changes made by this run: encryption on the controller was set up (logical drives 1, 2 "
         "and 3 were encoded).",
         encryptedAre({1, 2, 3})},
        // An array's volumes are encoded or rekeyed one at a time.
        {"second encoding of an array", encryptedExample({}),
         kReconfigure + kLogin +
             "Array= B / "
             "EncryptionEncodeArray= PreserveData",
         kKeyChange, kKeyChange, 3063,
         ". Changes made by this run: array B was encoded in part (logical drive 2 was encoded, logical drive 3 was "
         "not).",
         encryptedAre({2})},
        {"second rekey of an array", encryptedExample({2, 3}, true),
         kReconfigure + kLogin + "Array= B / EncryptionRekeyArray= Yes", kKeyChange, kKeyChange, 3062,
         ". Changes made by this run: the keys of array B were changed in part (logical drive 2 was rekeyed, logical "
         "drive 3 was not).",
         [](const CommandRunner& tool) { return volumesWhere(tool, "rekeying") == std::vector{2}; }},
        // The creation reads the new volume back.
        {"read after a creation", configuredServer(), creation, kConfiguration, "read bmic 0x50", 2838, kCreated,
         isCreated},
        {"the creation itself", configuredServer(), creation, nullptr, kConfiguration, 2838, nullptr, isCreated},
        // The words name the number that NEXT stood for.
        {"read after a creation of the next logical drive", configuredServer(),
         kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= Next / RAID= 0 / Size= 1000", kConfiguration,
         "read bmic 0x50", 2838, kCreated, isCreated},
        // The first logical drive after a clear, which the reading after it does not show: no fault of the script.
        {"the identity read after a creation that follows a clear", example("configured.json"),
         kConfigure + "ClearConfigurationWithDataLoss= Yes / Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / "
                      "RAID= 1 / Size= 10000",
         kConfiguration, "read bmic 0x11", 3002,
         "could not be read. Changes made by this run: the configuration of the controller was cleared; logical "
         "drive 1 was created.",
         [](const CommandRunner& tool) { return volumes(tool).size() == 1; }},
        // Each setting is a change of its own, and all are told in the same words, once.
        {"a setting after settings", example("configured.json"),
         kReconfigure + "RebuildPriority= Low / ExpandPriority= Low / MNPDelay= 30", "write bmic 0x63",
         "write bmic 0x62", 3002,
         "MNPDELAY= 30\", line 6. Changes made by this run: the settings of the controller were "
         "changed.",
         [](const CommandRunner& tool) {
             return tool.machine()["controllers"][0]["parameters"].value("expandPriority", -1) == 0;
         }},
        // Each volume of one creation is written in turn.
        {"second volume of a creation", configuredServer(),
         kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= Next / Repeat= 2 / RAID= 0 / Size= 1000",
         kConfiguration, kConfiguration, 2838, "Changes made by this run: logical drive 3 was created", isCreated},
        // A failure ends the run with its one error: the reading that fails after it says there what it left unknown.
        {"the spare's write and the read after it",
         example("blank.json"),
         kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2 / OnlineSpare= 2I:1:3 / LogicalDrive= 1 / RAID= 1",
         kConfiguration,
         kConfiguration,
         2833,
         "Command Failed. Changes made by this run: logical drive 1 was created. Also, the configuration of the "
         "controller could not be read, so what it holds now is not known.\t",
         [](const CommandRunner& tool) { return volumes(tool).size() == 1; },
         {},
         {},
         "read bmic 0x11"},
        {"the first creation after a reset and the read after it",
         example("configured.json"),
         ownCapture,
         kClearing,
         kConfiguration,
         2838,
         ". Changes made by this run: the configuration of the controller was cleared; the cache settings of the "
         "controller were changed. Also, the configuration of the controller could not be read, so what it holds now "
         "is not known.\t",
         isCleared,
         {},
         {"-reset"},
         "read bmic 0x11"},
    };

    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(row.server);
        if (!row.preparation.empty()) {
            ASSERT_TRUE(tool.apply(script(row.preparation), row.options).isClean());
        }
        const Outcome failed = failedRun(tool, row);
        EXPECT_THAT(failed.errorCodes(), ElementsAre(row.code)) << failed;
        EXPECT_EQ(row.isMade(tool), row.detail != nullptr) << tool.machineText();
        if (row.detail) {
            EXPECT_THAT(failed.errors, HasSubstr(row.detail)) << failed;
        } else {
            EXPECT_THAT(failed.errors, Not(ContainsRegex(" (was|were) "))) << failed;
        }
    }
}

// A deletion that fails takes the marks that it put on the volume's boot record off again; where that write fails too,
// the mark stays, and the error says that the volume was changed.
TEST(MadeChanges, AMarkThatAFailedDeletionCouldNotTakeBackIsReported)
{
    const std::string deletion = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0";
    CommandRunner tool(bootRecordServer());
    const std::string prepared = tool.machineText();
    const Outcome faultless = tool.apply(script(deletion));
    ASSERT_TRUE(faultless.isClean()) << faultless;
    const int failing = commandToFail(faultless, "write scsi 0x8A", "read bmic 0x50");
    ASSERT_NE(failing, 0) << faultless;

    tool.setMachine(prepared);
    tool.allowRejectedCommands();
    const Outcome failedOnce = tool.failingCommand(failing).apply(script(deletion));
    EXPECT_THAT(failedOnce.errors, Not(HasSubstr("Changes made"))) << failedOnce;
    const int restoring = commandToFail(failedOnce, nullptr, "write scsi 0x8A", failing);
    ASSERT_NE(restoring, 0) << failedOnce;

    tool.setMachine(prepared);
    const Outcome failed = tool.failingCommands({failing, restoring}).apply(script(deletion));
    EXPECT_THAT(failed.errorCodes(), Contains(3036)) << failed;
    EXPECT_FALSE(volumes(tool)[1]["contents"]["0"].get<std::string>().ends_with("55AA")) << tool.machineText();
    EXPECT_THAT(failed.errors, HasSubstr(". Changes made by this run: logical drive 2 was deleted in part.")) << failed;
}

} // namespace
