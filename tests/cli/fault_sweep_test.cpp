// Fails the device commands of a run one by one, as a failing drive, cable or controller would. Whichever fails, the
// run neither crashes nor leaves a lock behind, and every volume that the script did not give up keeps its data and its
// disk headers. And the run says what it did: with status 0 it has left the machine as the faultless run leaves it; an
// error that ends it after a change says what was made, and one that says so has made something; and the failed
// command is never taken for a state that the healthy controller is not in, or for a fault of the script.

#include "tests/cli/apply_fixture.h"

#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace Testing;
using nlohmann::json;

namespace {

/// Volume 1 is a mirror on the first two drives, volume 2 a RAID 5 on the next three; the last is free.
constexpr char kOnePerArray[] = R"([
    {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 2040, "data": "first"},
    {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 4080, "data": "second"}])";

/// The same arrays, each holding two volumes: 1 and 2 on the mirror, 3 and 4 on the RAID 5.
constexpr char kTwoPerArray[] = R"([
    {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020, "data": "first"},
    {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020, "data": "second"},
    {"number": 3, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 2040, "data": "third"},
    {"number": 4, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 2040, "data": "fourth"}])";

/// A run to sweep, on a controller whose volumes hold data of their own.
struct Sweep {
    std::string name;
    std::string script; ///< Empty for a capture.
    Arguments options;
    std::vector<std::string> givenUp; ///< The data of the volumes that the script may destroy.
    const char* controllerChanges = "{}";
    std::string preparation;        ///< Applied, faultless, before the run; its options are those of the run.
    std::vector<int> warnings = {}; ///< Those of the faultless run: a run that gives no others reports nothing.
    std::size_t mostReads = 400;    ///< Beyond this, only every so many reads fail.
    unsigned blockSize = 512;       ///< Of every drive and volume.
    const char* volumes = kOnePerArray;
    const char* volumeChanges = "{}"; ///< Made to each of them.
    std::string server = {};          ///< The whole machine file, in place of the one controller above.
    std::string capturedFrom = {};    ///< A machine file whose capture is the script.
    /// Also fails two commands together: each write with each write after it that its failure leaves, and the read
    /// before each of those.
    bool failsPairs = false;
    /// Also fails each write together with each of the next so many commands that its failure leaves, such as the
    /// reading that the run makes on its way out.
    int pairsWithNext = 0;
};

constexpr int kShards = 8;

/// How many of the commands after a failed write fail beside it, where a sweep fails pairs so: the reading that a run
/// makes after a failure comes within them.
constexpr int kNextCommandsFailed = 4;

constexpr int kDrives = 6;

/// When every run begins, so that nothing in the machine file depends on the clock.
constexpr std::int64_t kStartOfEveryRun = 1767000000;

/// A boot sector and the header of a partition table in block 1, as a host leaves them; keyed by 512-byte sector.
json headersFor(unsigned blockSize)
{
    return {{"0", std::string(1020, '0') + "55AA"}, {std::to_string(blockSize / 512), "4546492050415254"}};
}

std::string serverFor(const Sweep& sweep)
{
    json controller = controllerWith("{}", kDrives);
    for (json& drive : controller["drives"]) {
        drive["blocks"] = drive["blocks"].get<std::uint64_t>() / (sweep.blockSize / 512);
        drive["blockSize"] = sweep.blockSize;
    }
    controller["logicalDrives"] = json::parse(sweep.volumes);
    for (json& volume : controller["logicalDrives"]) {
        volume["blockSize"] = sweep.blockSize;
        volume["contents"] = headersFor(sweep.blockSize);
        volume.merge_patch(json::parse(sweep.volumeChanges));
    }
    controller.merge_patch(json::parse(sweep.controllerChanges));
    json machine = json::parse(serverOf({controller}));
    machine["host"]["time"] = kStartOfEveryRun;
    return machine.dump();
}

/// One array of three logical drives, RAID 5 on the first five drives.
constexpr char kThreeInOneArray[] = R"([
    {"number": 1, "raid": "5", "dataDrives": [0, 1, 2, 3, 4], "sizeMiB": 1020, "data": "first"},
    {"number": 2, "raid": "5", "dataDrives": [0, 1, 2, 3, 4], "sizeMiB": 1020, "data": "second"},
    {"number": 3, "raid": "5", "dataDrives": [0, 1, 2, 3, 4], "sizeMiB": 1020, "data": "third"}])";

/// A RAID 1+0 array of logical drives 1 and 2, and a RAID 5 array of 3 to 5, which share the spare on the eighth drive.
constexpr char kSharedSpare[] = R"([
    {"number": 1, "raid": "1", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020, "spareDrives": [7], "data": "2-first"},
    {"number": 2, "raid": "1", "dataDrives": [0, 1, 2, 3], "sizeMiB": 1020, "spareDrives": [7], "data": "2-second"},
    {"number": 3, "raid": "5", "dataDrives": [4, 5, 6], "sizeMiB": 1020, "spareDrives": [7], "data": "2-third"},
    {"number": 4, "raid": "5", "dataDrives": [4, 5, 6], "sizeMiB": 1020, "spareDrives": [7], "data": "2-fourth"},
    {"number": 5, "raid": "5", "dataDrives": [4, 5, 6], "sizeMiB": 1020, "spareDrives": [7], "data": "2-fifth"}])";

/// Slot 1 as the server of every other sweep; in slot 2 a controller of ten drives, `volumes` on it.
std::string twoControllers(const char* firstVolumes, const char* secondVolumes)
{
    json machine = json::parse(serverFor({.volumes = firstVolumes}));
    json second = controllerWith("{}", 10);
    second["slot"] = 2;
    second["logicalDrives"] = json::parse(secondVolumes);
    for (json& volume : second["logicalDrives"])
        volume["contents"] = headersFor(512);
    machine["controllers"].push_back(second);
    return machine.dump();
}

/// The server of the other sweeps, its logical drive 3 the controller's primary boot volume.
std::string bootVolumeServer()
{
    constexpr char kIdentifier[] = "60076580000000030000000100000003";
    json machine = json::parse(serverFor({.volumes = kTwoPerArray}));
    machine["controllers"][0]["logicalDrives"][2]["identifier"] = kIdentifier;
    machine["controllers"][0]["parameters"]["primaryBootVolume"] = kIdentifier;
    return machine.dump();
}

/// The server of the other sweeps, its free drive a solid state one.
std::string freeSolidStateDriveServer()
{
    json machine = json::parse(serverFor({}));
    machine["controllers"][0]["drives"][kDrives - 1]["interface"] = "SATASSD";
    return machine.dump();
}

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

/// A firmware image of four segments.
std::string firmwareImage()
{
    std::string image;
    for (int i = 0; image.size() < 40000; ++i)
        image += std::to_string(10000 + i);
    return image;
}

const std::string kEncryptionSetUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                                     "AllowPlaintext= Yes / EncryptionKeyManager= Local / "
                                     "EncryptionMasterKey= MasterKey-01";

/// Encryption set up with a local master key, and every volume encoded.
constexpr char kEncrypted[] = R"({"encryption": {"enabled": true, "standalone": true, "mixedVolumes": true,
    "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01"}})";

constexpr char kEncryptedVolume[] = R"({"encryption": {"encrypted": true}})";

/// The same, where a change of keys begins and never ends, so that the machine file shows it.
constexpr char kEncryptedChangingKeys[] = R"({"encryption": {"enabled": true, "standalone": true,
    "mixedVolumes": true, "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01", "slow": true}})";

constexpr int kRebootRequired = 4005;
constexpr int kAlreadyRunning = 3027;
constexpr int kControllerLocked = 3102;

std::vector<Sweep> sweeps()
{
    return {
        {"Capture"},
        {"Configure", kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / RAID= 0 / Size= 1000 / "
                                   "LogicalDrive= 4 / RAID= 0"},
        {"CreateInAnArray", kConfigure + "Array= A / LogicalDrive= 3 / RAID= 1 / Size= 1000"},
        // A new array with its spare on a blank controller: the spare's write, and the reading after it.
        {.name = "ConfigureWithSpare",
         .script = kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / OnlineSpare= 1I:1:3 / LogicalDrive= 1 / RAID= 1",
         .volumes = "[]",
         .pairsWithNext = kNextCommandsFailed},
        {"Automatic", kAutomatic},
        {"Clear", kConfigure + "ClearConfigurationWithDataLoss= Yes", {}, {"first", "second"}},
        // The reads that follow the first logical drive of a controller all count.
        {.name = "Reset",
         .script = kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1",
         .options = {"-reset"},
         .givenUp = {"first", "second"},
         .mostReads = 500},
        {.name = "ResetAutomatic", .script = kAutomatic, .options = {"-reset"}, .givenUp = {"first", "second"}},
        {"Expand", kReconfigure + "Array= B / Drive= 1I:1:3, 1I:1:4, 1I:1:5, 1I:1:6"},
        {"Migrate", kReconfigure + "Array= B / LogicalDrive= 2 / RAID= 0"},
        {"StripSize", kReconfigure + "Array= B / LogicalDrive= 2 / StripSize= 64"},
        {"Extend", kReconfigure + "Array= A / LogicalDrive= 1 / Size= 3000"},
        {"Shrink", kReconfigure + "Array= B / LogicalDrive= 2 / ShrinkSize= 2040"},
        {"Delete", kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0", {}, {"second"}},
        {.name = "DeleteLargeBlocks",
         .script = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0",
         .givenUp = {"second"},
         .blockSize = 4096},
        {"Spares", kReconfigure + "Array= B / OnlineSpare= 1I:1:6"},
        // The spare is given to one logical drive after the other.
        {.name = "SparesTwoVolumes",
         .script = kReconfigure + "Array= B / OnlineSpare= 1I:1:6",
         .volumes = kTwoPerArray},
        // A new array of solid state drives is taken off the SSD bypass path before its first logical drive. Without
        // the cache, its logical drive ends the same where that first step fails, and the same step after the creation
        // takes the array off the path.
        {.name = "NewArrayOffTheBypassPath",
         .script = kConfigure + "Array= C / Drive= 1I:1:6 / SSDFendrel= Disable / LogicalDrive= 3 / RAID= 0 / "
                                "Size= 1000 / Caching= Disabled",
         .server = freeSolidStateDriveServer()},
        {"Caching", kReconfigure + "Array= A / LogicalDrive= 1 / Caching= Disabled"},
        {"ControllerSettings", kReconfigure + "PredictiveSpareActivation= Enable / RebuildPriority= Low"},
        {"SplitWithBackup", kReconfigure + "Array= A / SplitMirror= SplitWithBackup"},
        {"SplitAndJoin", kReconfigure + "Array= A / Split= Visible", {"-offline"}},
        {.name = "Join",
         .script = kReconfigure + "Array= C / Join= A",
         .options = {"-offline"},
         .preparation = kReconfigure + "Array= A / Split= Hidden"},
        {.name = "EncryptionSetUp",
         .script = kReconfigure + kEncryptionSetUp,
         .controllerChanges = R"({"encryption": {}})"},
        {.name = "OneButtonEncryption",
         .script = kReconfigure + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode",
         .controllerChanges = R"({"encryption": {}})"},
        {.name = "SecureErase",
         .script = kReconfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / Array= A / "
                                  "LogicalDrive= 1 / InstantSecureErase= Yes",
         .givenUp = {"first"},
         .controllerChanges = kEncrypted,
         .volumeChanges = kEncryptedVolume},
        {.name = "Flash", .script = kConfigure + "Firmware= fw.bin", .warnings = {kRebootRequired}},
        // Each change of an array's layout writes the configuration of each of its logical drives in turn.
        {.name = "ExpandTwoVolumes",
         .script = kReconfigure + "Array= B / Drive= 1I:1:3, 1I:1:4, 1I:1:5, 1I:1:6",
         .volumes = kTwoPerArray},
        {.name = "MigrateTwoVolumes",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / RAID= 0",
         .volumes = kTwoPerArray},
        {.name = "StripSizeTwoVolumes",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / StripSize= 64",
         .volumes = kTwoPerArray},
        {.name = "ShrinkTwoVolumes",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / ShrinkSize= 1020",
         .volumes = kTwoPerArray},
        {.name = "DeleteTwoVolumes",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0",
         .givenUp = {"third"},
         .volumes = kTwoPerArray},
        {.name = "SplitWithBackupTwoVolumes",
         .script = kReconfigure + "Array= A / SplitMirror= SplitWithBackup",
         .volumes = kTwoPerArray},
        // Two commands failed together: a mark or a setting taken back, or not, beside the deletion that failed.
        {.name = "DeleteTwoVolumesFailingTwo",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0",
         .givenUp = {"third"},
         .volumes = kTwoPerArray,
         .failsPairs = true},
        {.name = "DeleteOfThree",
         .script = kReconfigure + "Array= A / LogicalDrive= 2 / Size= 0",
         .givenUp = {"second"},
         .volumes = kThreeInOneArray,
         .failsPairs = true},
        {.name = "DeleteBootVolume",
         .script = kReconfigure + "Array= B / LogicalDrive= 3 / Size= 0",
         .givenUp = {"third"},
         .server = bootVolumeServer(),
         .failsPairs = true},
        {.name = "ClearFailingTwo",
         .script = kConfigure + "ClearConfigurationWithDataLoss= Yes",
         .givenUp = {"first", "second"},
         .failsPairs = true},
        // Encryption set up, and each statement that changes it.
        {.name = "RekeyController",
         .script = kReconfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / "
                                  "EncryptionRekeyController= Yes",
         .controllerChanges = kEncryptedChangingKeys,
         .volumeChanges = kEncryptedVolume},
        {.name = "KeyPasswordAndDeletion",
         .script = kReconfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / "
                                  "EncryptionMasterKey= MasterKey-02 / EncryptionCryptoPasswordSet= N3w!passw0rd / "
                                  "Array= B / LogicalDrive= 3 / Size= 0",
         .givenUp = {"third"},
         .controllerChanges = kEncrypted,
         .volumes = kTwoPerArray},
        {.name = "EncodeArray",
         .script = kReconfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / Array= B / "
                                  "EncryptionEncodeArray= PreserveData",
         .controllerChanges = kEncrypted},
        // Two controllers: a change on the second, and one on all.
        {.name = "DeleteOnSlot2",
         .script = "Action= Reconfigure / Method= Custom / Controller= Slot 2 / Array= B / LogicalDrive= 4 / Size= 0",
         .givenUp = {"2-fourth"},
         .server = twoControllers(kOnePerArray, kSharedSpare),
         .failsPairs = true},
        {.name = "ClearSlot2",
         .script = "Action= Configure / Method= Custom / Controller= Slot 2 / ClearConfigurationWithDataLoss= Yes",
         .givenUp = {"2-first", "2-second", "2-third", "2-fourth", "2-fifth"},
         .server = twoControllers(kOnePerArray, kSharedSpare),
         .failsPairs = true},
        {.name = "SettingsOfAllControllers",
         .script = "Action= Reconfigure / Method= Custom / Controller= All / PredictiveSpareActivation= Enable / "
                   "RebuildPriority= Low",
         .server = twoControllers(kOnePerArray, kSharedSpare)},
        // A capture of two controllers, applied to their blank twin.
        {.name = "CaptureOfTwoControllers",
         .mostReads = 150,
         .server = twoControllers("[]", "[]"),
         .capturedFrom = twoControllers(kOnePerArray, kSharedSpare),
         .pairsWithNext = kNextCommandsFailed},
        // -reset with the server's own capture, which sets the controller's settings again after its first logical
        // drive; on an encrypting controller too.
        {.name = "ResetOwnCapture",
         .options = {"-reset"},
         .givenUp = {"first", "second"},
         .capturedFrom = serverFor({}),
         .pairsWithNext = kNextCommandsFailed},
        {.name = "ResetOwnCaptureEncrypted",
         .options = {"-reset"},
         .givenUp = {"first", "second"},
         .controllerChanges = kEncrypted,
         .volumeChanges = kEncryptedVolume,
         .capturedFrom = serverFor({.controllerChanges = kEncrypted, .volumeChanges = kEncryptedVolume}),
         .pairsWithNext = kNextCommandsFailed},
    };
}

/// The statements that say which arrays, logical drives and drives a capture holds.
std::string layoutOf(const std::string& capture)
{
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        for (const char* keyword : {"Array= ", "Drive= ", "LogicalDrive= ", "RAID= ", "OnlineSpare= "}) {
            if (line.starts_with(keyword))
                text += line + "\n";
        }
    }
    return text;
}

/// Every write; every read too, unless the run has so many that only every so many of them fit in the time.
std::vector<int> commandsToFail(const Outcome& faultless, std::size_t mostReads)
{
    const std::size_t reads = std::ranges::count(faultless.commands, false, &LoggedCommand::isWrite);
    const std::size_t stride = (reads + mostReads - 1) / mostReads;

    std::vector<int> numbers;
    std::size_t readsSeen = 0;
    for (const LoggedCommand& command : faultless.commands) {
        if (command.isWrite || readsSeen++ % stride == 0)
            numbers.push_back(command.number);
    }
    return numbers;
}

/// The machine file as two runs that did the same leave it: a master key that the controller makes itself is new on
/// each run. Only to compare with the faultless run: against the machine before, a changed secret must show.
json comparableMachine(json machine)
{
    constexpr std::string_view kDigest = "digest:";
    if (machine.is_string()) {
        const std::string& text = machine.get_ref<const std::string&>();
        if (text.starts_with(kDigest) && text.size() > kDigest.size() &&
            text.find_first_not_of("0123456789ABCDEF", kDigest.size()) == std::string::npos)
            return "digest:*";
    } else if (machine.is_structured()) {
        for (json& element : machine)
            element = comparableMachine(std::move(element));
    }
    return machine;
}

/// A value of the machine file, cut short: a logical drive's sectors run to kilobytes.
std::string shortened(const json& value)
{
    constexpr std::size_t kLongest = 100;
    const std::string text = value.dump();
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

/// Where `after` differs from `before`, the first few places, or nothing.
std::string differences(const json& before, const json& after)
{
    constexpr std::size_t kShown = 4;
    const json patch = json::diff(before, after);
    std::string text;
    for (std::size_t index = 0; index < std::min(patch.size(), kShown); ++index) {
        const json& change = patch[index];
        const std::string where = change["path"];
        text += "\n      " + change["op"].get<std::string>() + " " + where;
        if (change["op"] != "add")
            text += " " + shortened(before.at(json::json_pointer(where)));
        if (change.contains("value"))
            text += " -> " + shortened(change["value"]);
    }
    if (patch.size() > kShown)
        text += "\n      and " + std::to_string(patch.size() - kShown) + " more";
    return text;
}

/// All that a run has said: its error file and what it wrote to the console.
std::string saidBy(const Outcome& outcome)
{
    return outcome.errors + outcome.output + outcome.diagnostics;
}

std::string firstLine(const std::string& said)
{
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            return line;
    }
    return "nothing";
}

/// Words that say a change was made.
bool saysMade(const std::string& said)
{
    static const std::regex made(R"(\b(was|were) (made|done|deleted|erased|created|cleared|split|joined|moved|)"
                                 R"(expanded|migrated|extended|changed|set|encoded)\b)",
                                 std::regex::icase);
    return std::regex_search(said, made);
}

/// What a failed command on a healthy controller is never taken for: a state that the server is not in, a script that
/// is wrong, a wrong password, a missing right or a missing controller.
std::optional<std::string> misreadFailure(const std::string& said)
{
    static const std::regex notSo("is transforming|in HBA mode|not configured|Invalid or missing Array|"
                                  "Invalid Logical Drive|password supplied is invalid|INSUFFICIENT PRIVILEGE|"
                                  "NEEDS LOGIN|Invalid Controller|Controller not found|Invalid Command|"
                                  "is not available|no suitable spares|Invalid spare activation mode",
                                  std::regex::icase);
    std::smatch found;
    if (!std::regex_search(said, found, notSo))
        return std::nullopt;
    return found.str();
}

/// An item of "Changes made by this run", and the controller that it names or that the item before it named.
struct NamedChange {
    std::size_t controller = 0;
    std::string words;
};

std::vector<NamedChange> namedChanges(const std::string& errors, const json& machine)
{
    constexpr std::string_view kHead = "Changes made by this run: ";
    const std::size_t begin = errors.find(kHead);
    if (begin == std::string::npos)
        return {};
    std::string text = errors.substr(begin + kHead.size());
    text = text.substr(0, text.find_first_of("\t\n"));
    if (text.ends_with('.'))
        text.pop_back();

    static const std::regex onController(R"(^SLOT (\d+): (.*)$)");
    std::vector<NamedChange> named;
    std::size_t controller = 0;
    for (const std::string& item : Common::split(text, "; ")) {
        std::smatch found;
        if (!std::regex_match(item, found, onController)) {
            named.push_back({controller, item});
            continue;
        }
        const json& controllers = machine["controllers"];
        for (std::size_t index = 0; index < controllers.size(); ++index) {
            if (std::to_string(controllers[index].value("slot", 0)) == found.str(1))
                controller = index;
        }
        named.push_back({controller, found.str(2)});
    }
    return named;
}

/// What a run changed on one controller: the numbers of the logical drives that are gone, new or not as they were,
/// and the other parts of the controller that are not as they were.
struct ControllerChanges {
    std::set<int> volumes;
    std::set<std::string> parts;

    bool isEmpty() const { return volumes.empty() && parts.empty(); }
};

std::map<int, json> volumesByNumber(const json& controller)
{
    std::map<int, json> volumes;
    for (const json& volume : controller.value("logicalDrives", json::array()))
        volumes[volume.value("number", 0)] = volume;
    return volumes;
}

ControllerChanges changesOn(const json& before, const json& after)
{
    ControllerChanges changes;
    const auto was = volumesByNumber(before);
    const auto is = volumesByNumber(after);
    for (const auto* side : {&was, &is}) {
        for (const auto& [number, volume] : *side) {
            const auto other = (side == &was ? is : was).find(number);
            if (other == (side == &was ? is : was).end() || other->second != volume)
                changes.volumes.insert(number);
        }
    }
    for (const json* side : {&before, &after}) {
        for (const auto& [part, value] : side->items()) {
            if (part != "logicalDrives" && (side == &before ? after : before).value(part, json()) != value)
                changes.parts.insert(part);
        }
    }
    return changes;
}

/// The logical drives that share a drive with logical drive `number`, before the run or after it: those of its array.
std::set<int> arrayOf(int number, const json& before, const json& after)
{
    std::set<int> drives;
    for (const json* side : {&before, &after}) {
        const auto volumes = volumesByNumber(*side);
        if (volumes.contains(number))
            for (const json& drive : volumes.at(number).value("dataDrives", json::array()))
                drives.insert(drive.get<int>());
    }
    std::set<int> numbers{number};
    for (const json* side : {&before, &after}) {
        for (const auto& [other, volume] : volumesByNumber(*side)) {
            for (const json& drive : volume.value("dataDrives", json::array()))
                if (drives.contains(drive.get<int>()))
                    numbers.insert(other);
        }
    }
    return numbers;
}

/// What the words of a change say was changed.
std::string subjectOf(const std::string& words)
{
    return words.substr(0, std::min(words.find(" was "), words.find(" were ")));
}

std::set<int> numbersIn(const std::string& text)
{
    static const std::regex number(R"(\d+)");
    std::set<int> numbers;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), number); found != std::sregex_iterator(); ++found)
        numbers.insert(std::stoi(found->str()));
    return numbers;
}

/// The logical drives that the words of a change name as what was changed, as the machine file numbers them; none
/// where they name a whole array, a controller or a setting.
std::set<int> volumesNamedBy(const std::string& words)
{
    const std::string subject = subjectOf(words);
    return subject.find("logical drive") == std::string::npos ? std::set<int>() : numbersIn(subject);
}

/// Words that name an array. The controller knows an array only by its logical drives, so a change of one shows in
/// theirs.
bool namesAnArray(const std::string& words)
{
    static const std::regex array(R"(\barray [A-Z]+\b)");
    return std::regex_search(subjectOf(words), array);
}

/// What the words of a change of an array cut short name in brackets: "array B was expanded in part (logical drive 2
/// was moved, logical drive 3 was not)".
struct ChangedPart {
    std::set<int> changed;
    std::set<int> unchanged;

    bool isNamed() const { return !changed.empty() || !unchanged.empty(); }
};

std::optional<ChangedPart> changedPartOf(const std::string& words)
{
    if (!namesAnArray(words) || words.find(" in part") == std::string::npos)
        return std::nullopt;
    static const std::regex each(R"(logical drives? ([\d, and]+?) (was|were) (not\b)?)");
    ChangedPart part;
    for (auto found = std::sregex_iterator(words.begin(), words.end(), each); found != std::sregex_iterator(); ++found)
        ((*found)[3].matched ? part.unchanged : part.changed).merge(numbersIn((*found)[1].str()));
    return part;
}

/// Words that name a setting of the controller, which leaves its logical drives as they were.
bool namesASetting(const std::string& words)
{
    static const std::regex setting("^the (cache settings|settings|boot volumes|spare activation mode|power mode|"
                                    "HBA mode|mode|firmware) of the controller");
    return std::regex_search(words, setting);
}

/// Each item of "Changes made by this run" that the machine does not bear out, and each change of the machine that no
/// item names.
std::vector<std::string> unborneChanges(const std::string& said, const json& before, const json& after)
{
    const std::vector<NamedChange> named = namedChanges(said, after);
    if (named.empty())
        return {};
    std::vector<std::string> reasons;
    const json& controllers = before["controllers"];
    for (std::size_t index = 0; index < controllers.size(); ++index) {
        const json& was = controllers[index];
        const json& is = after["controllers"][index];
        const ControllerChanges changes = changesOn(was, is);
        std::set<int> covered;
        std::set<int> namedVolumes;
        std::set<int> saidUnchanged;
        bool coversEveryVolume = false;
        bool isNamed = false;
        for (const NamedChange& change : named) {
            if (change.controller != index)
                continue;
            isNamed = true;
            const std::set<int> numbers = volumesNamedBy(change.words);
            std::set<int> ofTheirArrays;
            for (const int number : numbers)
                ofTheirArrays.merge(arrayOf(number, was, is));
            // A change of an array cut short says which of its logical drives took it, and those that it names as
            // left as they were are so, unless another item names them.
            const std::optional<ChangedPart> part = changedPartOf(change.words);
            if (part)
                saidUnchanged.insert(part->unchanged.begin(), part->unchanged.end());
            namedVolumes.insert(numbers.begin(), numbers.end());
            const bool isBorneOut =
                !numbers.empty()
                    ? std::ranges::any_of(ofTheirArrays, [&](int n) { return changes.volumes.contains(n); })
                : part && part->isNamed()
                    ? std::ranges::all_of(part->changed, [&](int n) { return changes.volumes.contains(n); })
                : namesAnArray(change.words)                        ? !changes.volumes.empty()
                : change.words.starts_with("the boot volumes of")   ? changes.parts.contains("parameters")
                : change.words.starts_with("the cache settings of") ? changes.parts.contains("cache")
                                                                    : !changes.isEmpty();
            if (!isBorneOut)
                reasons.push_back("\"" + change.words + "\" is not so on controller " + std::to_string(index + 1));
            covered.merge(ofTheirArrays);
            const bool namesWhichPart = !part || part->isNamed();
            coversEveryVolume =
                coversEveryVolume || (numbers.empty() && namesWhichPart && !namesASetting(change.words));
        }
        if (!changes.isEmpty() && !isNamed)
            reasons.push_back("controller " + std::to_string(index + 1) + " was changed, and nothing says so");
        for (const int number : saidUnchanged) {
            if (changes.volumes.contains(number) && !namedVolumes.contains(number))
                reasons.push_back("logical drive " + std::to_string(number) + " on controller " +
                                  std::to_string(index + 1) + " is said to be left as it was, and was changed");
        }
        for (const int number : changes.volumes) {
            if (isNamed && !coversEveryVolume && !covered.contains(number))
                reasons.push_back("logical drive " + std::to_string(number) + " on controller " +
                                  std::to_string(index + 1) + " was changed, and nothing says so");
        }
    }
    return reasons;
}

class FaultSweep : public testing::TestWithParam<std::tuple<Sweep, int>> {
protected:
    FaultSweep() : m_server(sweep().server.empty() ? serverFor(sweep()) : sweep().server), m_tool(m_server)
    {
        m_tool.allowRejectedCommands(); // expectWellFormed looks at each refusal instead.
        m_tool.write("fw.bin", firmwareImage());
        m_script = script(sweep().script);
        if (!sweep().capturedFrom.empty()) {
            m_tool.setMachine(sweep().capturedFrom);
            m_script = m_tool.capture("source.ini");
            m_tool.setMachine(m_server);
        }
        if (!sweep().preparation.empty()) {
            const Outcome prepared = m_tool.apply(script(sweep().preparation), sweep().options);
            EXPECT_TRUE(prepared.isClean()) << prepared;
            m_server = m_tool.machineText();
        }
    }

    const Sweep& sweep() const { return std::get<0>(GetParam()); }
    bool isCapture() const { return sweep().script.empty() && sweep().capturedFrom.empty(); }

    /// `also` fails beside `number`, where it is not 0.
    Outcome runFailing(int number, int also = 0)
    {
        m_tool.setMachine(m_server);
        if (also > 0)
            m_tool.failingCommands({number, also});
        else if (number > 0)
            m_tool.failingCommand(number);
        Outcome outcome;
        if (isCapture()) {
            m_tool.remove("swept.ini");
            outcome = m_tool.run({"-c", "swept.ini"});
        } else {
            outcome = m_tool.apply(m_script, sweep().options);
        }
        expectWellFormed(outcome, number > 0);
        return outcome;
    }

    /// The machine as a run that changes nothing leaves it.
    json untouchedMachine()
    {
        m_tool.setMachine(m_server);
        const Outcome looked = m_tool.run({"-c", "untouched.ini"});
        expectWellFormed(looked, false);
        EXPECT_TRUE(readEverything(looked)) << looked;
        return m_tool.machine();
    }

    /// A lock that a run leaves behind refuses the next run, a capture as well as an apply.
    static void expectNotLockedOut(const Outcome& outcome)
    {
        for (const int code : {kAlreadyRunning, kControllerLocked})
            EXPECT_THAT(outcome.errorCodes(), testing::Not(testing::Contains(code))) << "a lock was left: " << outcome;
    }

    /// Firmware refuses a malformed request whatever came before it, so that is a fault of ours. A wrong credential is
    /// not: when the login that follows a new password fails, the next request carries none, and its refusal ends the
    /// run with an error.
    static void expectWellFormed(const Outcome& outcome, bool hasFault)
    {
        for (const LoggedCommand& command : outcome.commands) {
            const bool isWithoutLogin =
                hasFault && command.line.find("(not the credential of a role)") != std::string::npos;
            EXPECT_TRUE(command.outcome != "rejected" || isWithoutLogin) << command;
        }
    }

    /// Neither an error nor a warning beyond those that the faultless run gives too.
    bool reportsNothing(const Outcome& outcome) const
    {
        const auto isExpected = [&](int code) { return std::ranges::count(sweep().warnings, code) > 0; };
        return outcome.status == 0 && outcome.errorCodes().empty() &&
               std::ranges::all_of(outcome.warningCodes(), isExpected);
    }

    /// Every volume that the script did not give up is still there, on its controller, whatever its number now is, as
    /// it was.
    void expectKeptVolumes()
    {
        const json controllers = json::parse(m_server)["controllers"];
        const json headers = headersFor(sweep().blockSize);
        for (std::size_t index = 0; index < controllers.size(); ++index) {
            const json before = controllers[index].value("logicalDrives", json::array());
            const json after = m_tool.machine()["controllers"][index].value("logicalDrives", json::array());
            for (const json& volume : before) {
                const std::string data = volume["data"];
                if (std::ranges::count(sweep().givenUp, data))
                    continue;
                const auto kept =
                    std::ranges::find_if(after, [&](const json& v) { return v.value("data", "") == data; });
                ASSERT_NE(kept, after.end()) << "the data \"" << data << "\" is lost";
                for (const auto& [sector, bytes] : headers.items())
                    EXPECT_EQ(kept->value("contents", json::object()).value(sector, ""), bytes)
                        << data << " " << sector;
            }
        }
    }

    std::string m_server;
    std::string m_script;
    CommandRunner m_tool;
};

/// What the machine was before a run, and what the faultless run made of it.
struct Ends {
    json untouched;
    json faultless;
};

/// Each way in which the run did not say what it did. Work left undone after a change ends a run with an error, so a
/// run that ends with 0 is held to the whole of the faultless run's machine.
std::vector<std::string> unsaid(const Outcome& outcome, const json& now, const Ends& ends)
{
    const std::string said = saidBy(outcome);
    std::vector<std::string> reasons;
    const json comparable = comparableMachine(now);
    if (outcome.status == 0 && comparable != ends.faultless)
        reasons.push_back("status 0, and the machine is not as the faultless run leaves it:" +
                          differences(ends.faultless, comparable));
    if (outcome.status != 0 && now != ends.untouched && !saysMade(said))
        reasons.push_back("an error after a change that does not say what was made:" +
                          differences(ends.untouched, now));
    if (outcome.status != 0 && now == ends.untouched && saysMade(said))
        reasons.emplace_back("an error that says something was made, and nothing was");
    if (const auto taken = misreadFailure(said))
        reasons.push_back("the failed command is taken for a state or for a fault of the script (\"" + *taken + "\")");
    // The first failure ends the run.
    if (outcome.errorCodes().size() > 1)
        reasons.push_back(std::to_string(outcome.errorCodes().size()) + " errors");
    if (outcome.status != 0) {
        for (std::string& why : unborneChanges(outcome.errors, ends.untouched, now))
            reasons.push_back(std::move(why));
    }
    return reasons;
}

/// The commands to fail beside `first`, a write, in the run where it failed: with `failsPairs`, each write after it,
/// and the read before each of those, such as the one that a write sends back changed; and the next `next` commands.
std::vector<int> secondCommandsToFail(const Outcome& failed, int first, bool failsPairs, int next)
{
    std::set<int> numbers;
    const std::vector<LoggedCommand>& commands = failed.commands;
    for (std::size_t index = static_cast<std::size_t>(first); index < commands.size(); ++index) {
        if (index < static_cast<std::size_t>(first + next))
            numbers.insert(commands[index].number);
        if (!failsPairs || !commands[index].isWrite)
            continue;
        if (!commands[index - 1].isWrite && commands[index - 1].number > first)
            numbers.insert(commands[index - 1].number);
        numbers.insert(commands[index].number);
    }
    return {numbers.begin(), numbers.end()};
}

TEST_P(FaultSweep, NoFailingCommandCostsDataOrGoesUnsaid)
{
    Ends ends{.untouched = untouchedMachine()};
    const Outcome faultless = runFailing(0);
    ASSERT_TRUE(reportsNothing(faultless)) << faultless;
    ends.faultless = comparableMachine(m_tool.machine());
    const std::string captured = isCapture() ? m_tool.read("swept.ini") : "";
    if (!isCapture()) {
        ASSERT_NE(ends.faultless, comparableMachine(ends.untouched)) << "the faultless run changes nothing";
        const Outcome built = m_tool.run({"-c", "built.ini"});
        expectWellFormed(built, false);
        ASSERT_TRUE(readEverything(built)) << built;
    }

    const auto check = [&](const Outcome& outcome) {
        expectNotLockedOut(outcome);
        const json now = m_tool.machine();
        for (const std::string& why : unsaid(outcome, now, ends))
            ADD_FAILURE() << "status " << outcome.status << ", \"" << firstLine(saidBy(outcome)) << "\": " << why;
        expectKeptVolumes();
        if (isCapture() && outcome.status == 0) {
            EXPECT_EQ(layoutOf(m_tool.read("swept.ini")), layoutOf(captured)) << outcome;
        }

        // What the run has left is what the next one finds. Only a machine unlike both that were captured above needs
        // a capture of its own; an error may leave one that the capture cannot take as it stands.
        if (now != ends.untouched && comparableMachine(now) != ends.faultless) {
            const Outcome next = m_tool.run({"-c", "after.ini"});
            expectWellFormed(next, false);
            expectNotLockedOut(next);
        }
    };

    const std::vector<int> numbers = commandsToFail(faultless, sweep().mostReads);
    for (std::size_t index = std::get<1>(GetParam()); index < numbers.size(); index += kShards) {
        const int number = numbers[index];
        SCOPED_TRACE("failed: " + faultless.commands[number - 1].line);
        const Outcome outcome = runFailing(number);
        check(outcome);
        if ((!sweep().failsPairs && sweep().pairsWithNext == 0) || !faultless.commands[number - 1].isWrite)
            continue;
        for (const int also : secondCommandsToFail(outcome, number, sweep().failsPairs, sweep().pairsWithNext)) {
            SCOPED_TRACE("and: " + outcome.commands[also - 1].line);
            check(runFailing(number, also));
        }
    }

    // The last of the runs above left no lock either.
    const Outcome again = runFailing(0);
    EXPECT_TRUE(reportsNothing(again)) << again;
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Sweep, int>>& info)
{
    return std::get<0>(info.param).name + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FaultSweep,
                         testing::Combine(testing::ValuesIn(sweeps()), testing::Range(0, kShards)), nameOf);

/// The runs that change encryption or the layout of an array, whose steps hold signals back while they send.
std::vector<Sweep> interruptedSweeps()
{
    static const std::set<std::string> kInterrupted = {"Expand",
                                                       "Migrate",
                                                       "StripSize",
                                                       "Extend",
                                                       "Shrink",
                                                       "ExpandTwoVolumes",
                                                       "MigrateTwoVolumes",
                                                       "StripSizeTwoVolumes",
                                                       "ShrinkTwoVolumes",
                                                       "EncryptionSetUp",
                                                       "OneButtonEncryption",
                                                       "RekeyController",
                                                       "KeyPasswordAndDeletion",
                                                       "EncodeArray"};
    std::vector<Sweep> rows = sweeps();
    std::erase_if(rows, [](const Sweep& row) { return !kInterrupted.contains(row.name); });
    return rows;
}

class SignalSweep : public FaultSweep {
protected:
    Outcome runInterrupted(int number)
    {
        m_tool.setMachine(m_server);
        Outcome outcome = m_tool.interruptedAfter(number).apply(m_script, sweep().options);
        expectWellFormed(outcome, false);
        return outcome;
    }
};

/// A signal after any command ends the run with its number, never with 0, and the run says what it made as a run that
/// a failed command ends does: what it says was made is what the machine shows, and it keeps every volume.
TEST_P(SignalSweep, NoSignalGoesUnsaid)
{
    Ends ends{.untouched = untouchedMachine()};
    // A signal ends the run before the machine file is written in full again, so each run starts from the file as a
    // whole run leaves it.
    m_server = m_tool.machineText();
    const Outcome faultless = runFailing(0);
    ASSERT_TRUE(reportsNothing(faultless)) << faultless;
    ends.faultless = comparableMachine(m_tool.machine());

    for (std::size_t number = 1 + std::get<1>(GetParam()); number <= faultless.commands.size(); number += kShards) {
        SCOPED_TRACE("interrupted after: " + faultless.commands[number - 1].line);
        const Outcome outcome = runInterrupted(static_cast<int>(number));
        EXPECT_EQ(outcome.status, SIGINT) << outcome;
        for (const std::string& why : unsaid(outcome, m_tool.machine(), ends))
            ADD_FAILURE() << "status " << outcome.status << ", \"" << firstLine(saidBy(outcome)) << "\": " << why;
        expectKeptVolumes();
    }

    // A signal frees the locks.
    const Outcome again = runFailing(0);
    EXPECT_TRUE(reportsNothing(again)) << again;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, SignalSweep,
                         testing::Combine(testing::ValuesIn(interruptedSweeps()), testing::Range(0, kShards)), nameOf);

} // namespace
