#include "tests/cli/apply_fixture.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace Testing;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using Json = nlohmann::json;

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";
const std::string kLogIn = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

/// A statement that promises to refuse what is in use, encrypted or transforming, or a way through such a promise.
struct Column {
    const char* name;
    std::string script;
    Arguments options;
    /// Whether the machine shows the statement carried out.
    bool (*done)(const Json& controller);
};

std::size_t logicalDriveCount(const Json& controller)
{
    return controller.value("logicalDrives", Json::array()).size();
}

bool isCleared(const Json& controller)
{
    return logicalDriveCount(controller) == 0;
}

const Column kColumns[] = {
    {"Yes", script(kConfigure + "ClearConfigurationWithDataLoss= Yes"), {}, isCleared},
    {"Force", script(kConfigure + "ClearConfigurationWithDataLoss= Force"), {}, isCleared},
    {"Size= 0",
     script(kReconfigure + "Array= A / LogicalDrive= 1 / Size= 0"),
     {},
     [](const Json& controller) { return logicalDriveCount(controller) == 2; }},
    {"-reset", script(kConfigure), {"-reset"}, isCleared},
    {"EncryptionClearConfig=",
     script(kReconfigure + "EncryptionClearConfig= MasterKey-01"),
     {},
     [](const Json& controller) {
         return !controller.value("encryption", Json::object()).contains("officerPassword");
     }},
    {"Encryption= Disable",
     script(kReconfigure + kLogIn + "Encryption= Disable"),
     {},
     [](const Json& controller) { return !controller.value("encryption", Json::object()).value("enabled", false); }},
    {"RAID=",
     script(kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0"),
     {},
     [](const Json& controller) {
         return logicalDriveCount(controller) == 3 && controller["logicalDrives"][2]["raid"] != "5";
     }},
    {"EncryptionMasterKey=",
     script(kReconfigure + kLogIn + "EncryptionMasterKey= MasterKey-02"),
     {},
     [](const Json& controller) {
         return controller.value("encryption", Json::object()).value("localKey", "") != "digest:8BF9F4E8";
     }},
    {"PredictiveSpareActivation=",
     script(kReconfigure + "PredictiveSpareActivation= Enable"),
     {},
     [](const Json& controller) {
         return (controller.value("parameters", Json::object()).value("driveConfigurationFlags", 0) & 128) != 0;
     }},
    {"AllowPlaintext=",
     script(kReconfigure + kLogIn + "AllowPlaintext= No"),
     {},
     [](const Json& controller) {
         return !controller.value("encryption", Json::object()).value("mixedVolumes", false);
     }},
    {"EncryptionRekeyController=",
     script(kReconfigure + kLogIn + "EncryptionRekeyController= Yes"),
     {},
     [](const Json& controller) {
         const Json volumes = controller.value("logicalDrives", Json::array());
         return std::ranges::any_of(volumes, [](const Json& volume) {
             return volume.value("encryption", Json::object()).value("activity", "") == "rekeying";
         });
     }},
    // Drive 2I:1:6 is the one that no array holds.
    {"CachingArray=",
     script(kConfigure + "CachingArray= C / Drive= 2I:1:6 / CachingLogicalDrive= 4 / CachedLogicalDrive= 3"),
     {},
     [](const Json& controller) { return logicalDriveCount(controller) > 3; }},
    {"ArrayR0=",
     script(kConfigure + "ArrayR0= 2I:1:6"),
     {},
     [](const Json& controller) { return logicalDriveCount(controller) == 4; }},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

/// What a run ends with: the codes of its errors, and whether the statement was carried out.
struct Cell {
    std::vector<int> codes;
    bool acts = false;
};
const Cell kActs = {{}, true};
const Cell kUnread = {{3002}};

struct Row {
    const char* state;
    const char* change; ///< A merge patch of the controller.
    Cell cells[kColumnCount];
};

constexpr char kZeroMemoryMode[] = R"({"zeroMemoryRaid": {"running": true, "unsupported": true}})";
constexpr char kIncompatibleCache[] = R"({"cache": {"present": true, "flags": 524288}})";
constexpr char kDisabledCache[] = R"({"cache": {"present": true, "flags": 2, "disableCode": 17}})";
constexpr char kHbaModePending[] = R"({"pendingModeFlags": 8})";
constexpr char kHbaMode[] = R"({"hbaMode": true})";
/// Logical drive 3 was configured by newer software: not a patch, as it changes one element of a list.
constexpr char kNewerSoftware[] = "newer";

/// Each state that keeps the controller's arrays unread hides what every guard judges from: the logical drives, and
/// their encryption. Only Force is not a guard, and clears where the controller lets it. The state refuses a new array
/// too, whatever the controller holds, so a configure's first array section that asks for one (ArrayR0= takes no
/// letter) is refused for it, as on a blank controller; one that names a letter past those shown judges from the tree.
Row hidingRow(const char* state, const char* change, const Cell& force)
{
    Row row = {state, change, {}};
    std::ranges::fill(row.cells, kUnread);
    row.cells[1] = force;
    row.cells[kColumnCount - 1] = {{3105}};
    return row;
}

/// The server of the examples with its root mounted from logical drive 1, which is encrypted, and with logical drive 2
/// transforming. A rekey goes on until it is stopped, so that the machine shows it.
Json guardedServer(const char* change)
{
    Json machine = Json::parse(example("configured.json"));
    Json& controller = machine["controllers"][0];
    if (std::string_view(change) == kNewerSoftware) {
        controller["logicalDrives"][2]["config"] = {{"version", 17}};
        change = "{}";
    }
    controller["encryption"] = {{"enabled", true},
                                {"standalone", true},
                                {"mixedVolumes", true},
                                {"officerPassword", "Off1cer!pw"},
                                {"localKey", "MasterKey-01"},
                                {"slow", true}};
    controller["logicalDrives"][0]["encryption"] = {{"encrypted", true}};
    controller["logicalDrives"][0]["partitions"] =
        Json::parse(R"([{"number": 1, "start": 2048, "sectors": 1000000, "mountPoint": "/"}])");
    controller["logicalDrives"][1].update({{"status", 10}, {"progress", {{"blocksLeft", 100000}}}});
    controller.merge_patch(Json::parse(change));
    return machine;
}

// A guard judges from what was read. Where the controller's state keeps its arrays unread and it counts logical
// drives, each one refuses before anything is sent; an empty controller in such a state hides nothing, and a
// controller that newer software configured is refused once, for that.
TEST(Guards, RefuseWhereTheControllerKeepsItsArraysUnread)
{
    const Cell newer = {{3033}};
    const Cell noArray = {{3030}};
    const Row kRows[] = {
        {"healthy",
         "{}",
         {kUnread,
          kActs,
          {{3036}},
          kActs,
          {{3051}},
          {{3065}},
          {{3034}},
          kActs,
          {{3107}},
          kActs,
          kActs,
          {{2886}},
          kActs}},
        hidingRow("an unsupported zero-memory mode", kZeroMemoryMode, kActs),
        hidingRow("an incompatible cache module", kIncompatibleCache, kActs),
        hidingRow("a disabled cache", kDisabledCache, kActs),
        hidingRow("HBA mode pending", kHbaModePending, {{3001}}),
        hidingRow("HBA mode", kHbaMode, {{3001}}),
        {"empty, in an unsupported zero-memory mode",
         R"({"zeroMemoryRaid": {"running": true, "unsupported": true}, "logicalDrives": []})",
         {kActs, kActs, noArray, kActs, kActs, kActs, noArray, kActs, {{3107}}, kActs, {{3051}}, {{2827}}, {{3105}}}},
        {"empty, with HBA mode pending",
         R"({"pendingModeFlags": 8, "logicalDrives": []})",
         {kActs, kActs, noArray, kActs, kActs, kActs, noArray, kActs, kActs, kActs, {{3051}}, {{2827}}, {{3105}}}},
        {"configured by newer software",
         kNewerSoftware,
         {newer, newer, newer, newer, newer, newer, newer, newer, newer, newer, newer, newer, newer}},
    };

    for (const Row& row : kRows) {
        for (std::size_t index = 0; index < kColumnCount; ++index) {
            const Column& column = kColumns[index];
            const Cell& expected = row.cells[index];
            SCOPED_TRACE(std::string(row.state) + ", " + column.name);
            const Json server = guardedServer(row.change);
            CommandRunner tool(server.dump());
            const Outcome outcome = tool.apply(column.script, column.options);

            EXPECT_THAT(outcome.errorCodes(), ElementsAreArray(expected.codes)) << outcome;
            EXPECT_EQ(outcome.status == 0, expected.codes.empty()) << outcome;
            const Json machine = tool.machine();
            const Json& after = machine["controllers"][0];
            EXPECT_EQ(column.done(after), expected.acts) << after.dump(1);
            if (expected.codes.empty())
                continue;
            EXPECT_EQ(logicalDriveCount(after), logicalDriveCount(server["controllers"][0]));
            // The controller's own refusals may follow a login; these come before anything is sent.
            if (expected.codes == kUnread.codes || expected.codes == newer.codes) {
                EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
            }
        }
    }
}

// Express encryption encodes the logical drives that it sees. Where the controller keeps them unread, encoding is
// refused before anything is sent; the set-up alone judges from no logical drive, and a controller that counts none
// hides nothing.
TEST(Guards, ExpressEncodingRefusesWhereTheControllerKeepsItsVolumesUnread)
{
    struct Case {
        const char* state;
        const char* change;
        const char* value;
        bool refused;
    };
    const Case kCases[] = {
        {"healthy", "{}", "EnableAndEncode", false},
        {"an unsupported zero-memory mode", kZeroMemoryMode, "EnableAndEncode", true},
        {"an incompatible cache module", kIncompatibleCache, "EnableAndEncode", true},
        {"a disabled cache", kDisabledCache, "EnableAndEncode", true},
        {"HBA mode pending", kHbaModePending, "EnableAndEncode", true},
        {"HBA mode", kHbaMode, "EnableAndEncode", true},
        {"HBA mode pending, without encoding", kHbaModePending, "Enable", false},
        {"empty, with HBA mode pending", R"({"pendingModeFlags": 8, "logicalDrives": []})", "EnableAndEncode", false},
    };
    for (const Case& row : kCases) {
        SCOPED_TRACE(std::string(row.state) + ", " + row.value);
        Json server = Json::parse(example("configured.json"));
        server["controllers"][0].merge_patch(Json::parse(row.change));
        CommandRunner tool(server.dump());
        const Outcome outcome =
            tool.apply(script(kReconfigure + "AcceptEULA= Yes / ExpressLocalEncryption= " + row.value));

        const Json machine = tool.machine();
        const Json& after = machine["controllers"][0];
        if (row.refused) {
            EXPECT_THAT(outcome.errorCodes(), ElementsAreArray({3002})) << outcome;
            EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
            EXPECT_FALSE(after.contains("encryption")) << after.dump(1);
            continue;
        }
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_TRUE(after.value("encryption", Json::object()).value("enabled", false)) << after.dump(1);
    }
}

// -offline is the way past encrypted volumes, and only past them: the controller's encryption is not cleared or
// switched off while a volume is being rekeyed, and where the volumes were not seen, none may be.
TEST(Guards, OfflineClearsAndSwitchesOffEncryptionOnlyWhereNoVolumeCanBeBeingRekeyed)
{
    struct Case {
        const char* state;
        const char* change;
        bool rekeys; ///< Whether logical drive 3 is encrypted and being rekeyed.
        std::vector<int> codes;
    };
    const Case kCases[] = {
        {"healthy", "{}", false, {}},
        {"healthy, a volume being rekeyed", "{}", true, {3051}},
        {"an unsupported zero-memory mode", kZeroMemoryMode, false, {3002}},
        {"HBA mode pending, a volume being rekeyed", kHbaModePending, true, {3002}},
        {"empty, with HBA mode pending", R"({"pendingModeFlags": 8, "logicalDrives": []})", false, {}},
    };
    for (const Case& row : kCases) {
        for (const std::size_t index : {4U, 5U}) {
            const Column& column = kColumns[index];
            SCOPED_TRACE(std::string(row.state) + ", " + column.name);
            Json server = guardedServer(row.change);
            if (row.rekeys) {
                Json& controller = server["controllers"][0];
                controller["encryption"]["slow"] = true;
                controller["logicalDrives"][2]["encryption"] = {{"encrypted", true}, {"activity", "rekeying"}};
            }
            CommandRunner tool(server.dump());
            const Outcome outcome = tool.apply(column.script, {"-offline"});
            EXPECT_THAT(outcome.errorCodes(), ElementsAreArray(row.codes)) << outcome;
            const Json machine = tool.machine();
            EXPECT_EQ(column.done(machine["controllers"][0]), row.codes.empty());
            if (row.codes == kUnread.codes) {
                EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
            }
        }
    }
}

// Every block's guards are asked before anything is sent, so that no controller is changed where another one refuses.
// A block's guards are asked again after the rediscovery before it: an earlier block may have made a statement of it
// guarded, as a first set-up of encryption does. Either way the refused block sends nothing.
TEST(Guards, AreAskedBeforeAnythingIsSentAndAgainBeforeEachBlock)
{
    const std::string setUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                              "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01";
    struct Case {
        const char* name;
        const char* slotTwo; ///< A merge patch of a copy of slot 1 as slot 2, or null for none.
        std::string before;  ///< The blocks before the refused one.
        std::string refused;
        bool isBeforeSent; ///< Whether the refusal comes before anything is sent, or after the blocks before it.
        bool (*isMade)(const Json& controllers); ///< Whether the refused block's change was made.
    };
    const Case kCases[] = {
        // Slot 1 is healthy.
        {"a later controller hides its arrays", R"({"slot": 2, "pendingModeFlags": 8})",
         kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0",
         "Controller= Slot 2 / ClearConfigurationWithDataLoss= Yes", true,
         [](const Json& controllers) { return logicalDriveCount(controllers[1]) == 0; }},
        // Slot 1 has HBA mode pending. The set-up leaves the crypto officer logged in. Plaintext volumes that nobody
        // has seen would be shut out.
        {"an earlier block set up encryption", nullptr, kReconfigure + setUp, "Controller= Slot 1 / AllowPlaintext= No",
         false, [](const Json& controllers) { return !controllers[0]["encryption"].value("mixedVolumes", true); }},
    };
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        Json server = Json::parse(example("configured.json"));
        Json& controllers = server["controllers"];
        if (row.slotTwo) {
            const Json slotOne = controllers[0];
            controllers.push_back(slotOne);
            controllers[1].merge_patch(Json::parse(row.slotTwo));
        } else {
            controllers[0].merge_patch(Json::parse(kHbaModePending));
        }
        CommandRunner tool(server.dump());
        const Outcome outcome = tool.apply(script(row.before + " / " + row.refused));
        EXPECT_THAT(outcome.errorCodes(), ElementsAreArray({3002})) << outcome;
        EXPECT_FALSE(row.isMade(tool.machine()["controllers"])) << tool.machineText();

        CommandRunner alone(server.dump());
        const Outcome before = alone.apply(script(row.before));
        ASSERT_TRUE(before.isClean()) << before;
        EXPECT_EQ(outcome.writes().size(), row.isBeforeSent ? 0 : before.writes().size()) << outcome;
    }
}

} // namespace
