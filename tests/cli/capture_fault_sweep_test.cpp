// Fails the device commands of a capture one by one, as a failing drive, cable or controller would. A capture is kept
// because it ended with 0, so one that a failed read left incomplete ends with error 3002 and says that a read failed;
// one that ends with 0, or with the error of a faultless capture that says why, is the faultless capture to the byte.
// And a read that failed is never written as a state of the controller.

#include "common/text.h"
#include "tests/cli/apply_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::ContainsRegex;

namespace {

constexpr int kCommandFailed = 3002;

/// Two RAID 5 logical drives on the first three SAS drives of examples/blank.json.
const std::string kTwoVolumes = kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                             "Size= 200000 / LogicalDrive= 2 / RAID= 5 / Size= 300000";

struct Server {
    std::string name;
    std::string example;                  ///< The machine file in examples/.
    std::vector<std::string> preparation; ///< Applied in turn, faultless, before the captures.
    const char* controllerChanges = "{}"; ///< Made to the controller that the preparation leaves.
    const char* machineChanges = "{}";    ///< Made to the example's controller before the preparation.
    bool hasSecondController = false;     ///< A twin of the example's controller in slot 2, kept blank.
};

/// Two data arrays on the disks and the SSD cache of each of their logical drives: a failed read of one logical drive
/// leaves the kind of a data array untold, and of one of the caching logical drives.
const std::string kSsdCaching =
    kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 200000 / "
                 "Array= B / Drive= 2I:1:3, 2I:1:4 / LogicalDrive= 2 / RAID= 1 / Size= 200000 / "
                 "CachingArray= C / Drive= 1I:1:1, 1I:1:2 / CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / "
                 "RAID= 1 / Size= 20400 / CachingLogicalDrive= 4 / CachedLogicalDrive= 2 / RAID= 0 / Size= 20400";

/// Disks alone, on both ports: each port's drives stand in a cage of their own, which the controller reads apart.
constexpr char kDisksInTwoCages[] = R"({"drives": [
    {"port": "1I", "box": 1, "bay": 1, "blocks": 1172123568}, {"port": "1I", "box": 1, "bay": 2, "blocks": 1172123568},
    {"port": "2I", "box": 1, "bay": 1, "blocks": 1172123568}, {"port": "2I", "box": 1, "bay": 2, "blocks": 1172123568},
    {"port": "2I", "box": 1, "bay": 3, "blocks": 1172123568}, {"port": "2I", "box": 1, "bay": 4, "blocks": 1172123568}]})";

/// Six disks and four SSDs.
constexpr char kDisksAndSsds[] = R"({"drives": [
    {"port": "1I", "box": 1, "bay": 1, "interface": "SAS", "blocks": 1172123568},
    {"port": "1I", "box": 1, "bay": 2, "interface": "SAS", "blocks": 1172123568},
    {"port": "1I", "box": 1, "bay": 3, "interface": "SAS", "blocks": 1172123568},
    {"port": "1I", "box": 1, "bay": 4, "interface": "SAS", "blocks": 1172123568},
    {"port": "1I", "box": 1, "bay": 5, "interface": "SAS", "blocks": 1172123568},
    {"port": "1I", "box": 1, "bay": 6, "interface": "SAS", "blocks": 1172123568},
    {"port": "2I", "box": 1, "bay": 1, "interface": "SATASSD", "blocks": 468862128},
    {"port": "2I", "box": 1, "bay": 2, "interface": "SATASSD", "blocks": 468862128},
    {"port": "2I", "box": 1, "bay": 3, "interface": "SATASSD", "blocks": 468862128},
    {"port": "2I", "box": 1, "bay": 4, "interface": "SATASSD", "blocks": 468862128}]})";

/// Both logical drives of one array of disks cached by SSDs: a failed read of a logical drive, or of the controller,
/// leaves untold whether a caching logical drive caches one, and the controller cache of a cached one.
const std::string kSsdCachingOfOneArray =
    kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 500000 / "
                 "LogicalDrive= 2 / RAID= 5 / Size= 200000 / CachingArray= B / Drive= 2I:1:1, 2I:1:2 / "
                 "CachingLogicalDrive= 3 / CachedLogicalDrive= 1 / RAID= 1 / Size= 20400 / CachingLogicalDrive= 4 / "
                 "CachedLogicalDrive= 2 / RAID= 0 / Size= 20400 / CacheWritePolicy= WriteBack";

/// An encrypting controller, with a logical drive of each encryption that a capture tells: encrypted, plaintext, and
/// with volatile keys. A failed read of one of them leaves its encryption untold, and one of the controller's mode
/// whether a script builds it so under a login.
constexpr char kEncryptingController[] = R"({"encryption": {"enabled": true, "standalone": true, "mixedVolumes": true,
    "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01"}})";
const std::string kEachEncryption =
    kConfigure + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / Array= A / Drive= 2I:1:1, 2I:1:2 / "
                 "LogicalDrive= 1 / RAID= 1 / Size= 100000 / LogicalDrive= 2 / RAID= 1 / Size= 100000 / "
                 "PlainText= Yes / LogicalDrive= 3 / RAID= 1 / Size= 100000 / EncryptionVolatileKeys= Yes";
/// Where no script builds a plaintext logical drive or volatile keys, under a login or not.
constexpr char kInExpressMode[] = R"({"encryption": {"recoveryAnswer": "Answer-01",
    "recoveryQuestion": "Encryption was set up with one button; there is no recovery question. "}})";

void PrintTo(const Server& server, std::ostream* stream)
{
    *stream << server.name;
}

std::vector<Server> servers()
{
    return {
        {"Blank", "blank.json"},
        {"Configured", "configured.json"},
        {"TwoVolumes", "blank.json", {kTwoVolumes}},
        // No script builds logical drive 2 alone again, and its faultless capture ends with 3002.
        {"SecondVolumeAlone",
         "blank.json",
         {kTwoVolumes,
          "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / LogicalDrive= 1 / Size= 0"}},
        // Its arrays are left out, and its faultless capture ends with 3002 too.
        {"HbaModePending", "blank.json", {kTwoVolumes}, R"({"pendingModeFlags": 8})"},
        {"MixedPortModes",
         "blank.json",
         {kTwoVolumes},
         R"({"mixedMode": true, "ports": [{"name": "1I", "mode": 2}, {"name": "2I", "mode": 2}]})"},
        // An array and its spare in both cages: a failed read of either leaves some of their drives unread.
        {"ArrayInTwoCages",
         "blank.json",
         {kConfigure + "Array= A / Drive= 1I:1:1, 2I:1:1, 2I:1:2 / OnlineSpare= 1I:1:2 / LogicalDrive= 1 / RAID= 5 / "
                       "Size= 200000"},
         "{}",
         kDisksInTwoCages},
        {"SsdCaching", "blank.json", {kSsdCaching}},
        // A failed read of the RAID 1 logical drive leaves the array's RAID 0 one as the only one read, which would
        // need no spare.
        {"SparesBesideRaid0",
         "blank.json",
         {kConfigure + "Array= A / Drive= 2I:1:1, 2I:1:2 / OnlineSpare= 2I:1:3 / LogicalDrive= 1 / RAID= 0 / "
                       "Size= 100000 / LogicalDrive= 2 / RAID= 1 / Size= 100000"}},
        {"SsdCachingOfOneArray", "blank.json", {kSsdCachingOfOneArray}, "{}", kDisksAndSsds},
        // One that does not answer is left out of the capture, which must say that it is.
        {"TwoControllers", "blank.json", {kTwoVolumes}, "{}", "{}", true},
        {"Encryption", "blank.json", {kEachEncryption}, "{}", kEncryptingController},
        {"ExpressEncryption", "blank.json", {kEachEncryption}, kInExpressMode, kEncryptingController},
    };
}

/// The capture without its date, which is all that two captures of one server may differ in.
std::string undated(const std::string& capture)
{
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Date captured") == std::string::npos)
            text += line + "\n";
    }
    return text;
}

/// The states of a controller that keep its arrays from being read, or it from being configured, the state of an
/// array, and the advice that a capture gives from its numbering, as a capture says them.
std::optional<std::string> stateIn(const std::string& capture)
{
    static const std::regex state("status is not OK|HBA mode|mismatched port modes|unsupported mode|"
                                  "APPLICATION UPGRADE|INCOMPATIBLE CACHE MODULE|Array Status is|"
                                  "no logical drive of it is fault tolerant|A blank controller numbers");
    std::smatch found;
    if (!std::regex_search(capture, found, state))
        return std::nullopt;
    return found.str();
}

/// The lines of the error file that give a reason of what a capture read: those of its failed reads aside.
std::vector<std::string> reasonsIn(const std::string& errors)
{
    std::vector<std::string> reasons;
    for (const std::string& line : Common::split(errors, "\n")) {
        if (!line.empty() && !std::regex_search(line, std::regex("could (not )?be read|the capture is incomplete")))
            reasons.push_back(line);
    }
    return reasons;
}

/// The title of a controller's section, with its name, in both forms.
const std::regex& controllerTitle()
{
    static const std::regex title(R"re(Controller Specifications (.+?) _|^<Controller ID="(.*)">)re");
    return title;
}

/// The first line of an array's section, with its label (and whether it is a caching array), in both forms.
const std::regex& arrayOpening()
{
    static const std::regex array(R"re(^\s*(Caching)?Array= (\w+)|^\s*<(Caching)?Array ID="(\w+)")re");
    return array;
}

/// The first line of a logical drive's section, with its kind and number, in both forms.
const std::regex& logicalDriveOpening()
{
    static const std::regex logicalDrive(
        R"re(^\s*((?:Caching)?LogicalDrive)= (\d+)|^\s*<((?:Caching)?LogicalDrive) ID="(\d+)")re");
    return logicalDrive;
}

/// The comments of a capture that say why it builds an array or logical drive otherwise, or what to change, and those
/// that tell the encryption of a logical drive: those that say what it could not read aside. Each after the section
/// that it stands in: "SLOT 1, A, 2: ; PlainText= Enable".
std::vector<std::string> adviceIn(const std::string& capture)
{
    static const std::regex advice("Warning: |No script builds|A blank controller|this script (builds|makes|fails)|"
                                   "To build it|To make them|PlainText= |Plaintext Enable|EncryptionVolatileKey");
    static const std::regex ofAFailedRead("could not be read|A read of");
    std::vector<std::string> lines;
    std::string controller;
    std::string array;
    std::string logicalDrive;
    std::istringstream text(capture);
    for (std::string line; std::getline(text, line);) {
        std::smatch found;
        const auto part = [&found](int ini, int xml) {
            return found[ini].matched ? found[ini].str() : found[xml].str();
        };
        if (std::regex_search(line, found, controllerTitle())) {
            controller = part(1, 2);
            array.clear();
            logicalDrive.clear();
        } else if (std::regex_search(line, found, arrayOpening())) {
            array = part(2, 4);
            logicalDrive.clear();
        } else if (std::regex_search(line, found, logicalDriveOpening())) {
            logicalDrive = part(2, 4);
        }
        if (std::regex_search(line, advice) && !std::regex_search(line, ofAFailedRead))
            lines.push_back(controller + ", " + array + ", " + logicalDrive + ": " + line);
    }
    return lines;
}

/// The drives of a list in the order of their names, which tells nothing of the controller.
std::string sortedDrives(const std::string& list)
{
    std::vector<std::string> drives = Common::split(list, ", ");
    std::ranges::sort(drives);
    return Common::join(drives, ", ");
}

/// What a capture tells of the controllers, their arrays and abilities: each controller, each array and logical drive
/// with its kind, each array's drive type, drives and spares, each logical drive's controller cache and layout, and
/// whether the controller has the SSD bypass path. In both forms, a fact per line, each but the first of a controller
/// after its name: "controller SLOT 1", "SLOT 1: array A", "SLOT 1: array C caching", "SLOT 1: C CachingLogicalDrive
/// 3", "SLOT 1: A drive type SAS", "SLOT 1: A spares 2I:1:5", "SLOT 1: logical drive 1 Caching Enabled", "SLOT 1:
/// logical drive 1 Size 204000".
std::vector<std::string> factsIn(const std::string& capture)
{
    static const std::regex layout(R"(^\s*(RAID|Size|SizeBlocks|Sectors|StripSize)= (.*)|)"
                                   R"(^\s*<(Raid|Size|SizeBlocks|Sectors|StripeSize)>(.*)</\w+>)");
    static const std::regex drives(R"(^\s*Drive= (.*)|^\s*<Drive>(.*)</Drive>)");
    static const std::regex spares(R"(^\s*OnlineSpare= (.*)|^\s*<OnlineSpare>(.*)</OnlineSpare>)");
    static const std::regex caching(R"(^\s*Caching= (.*)|^\s*<Caching>(.*)</Caching>)");
    static const std::regex driveType(R"(^; Array Drive Type is (.*)|^\s*<DriveType>(.*)</DriveType>)");
    std::vector<std::string> facts;
    std::string at;
    std::string label;
    std::string logical;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        // Of the expressions of both forms, the part that matched.
        const auto part = [&found](int ini, int xml) {
            return found[ini].matched ? found[ini].str() : found[xml].str();
        };
        if (std::regex_search(line, found, controllerTitle())) {
            at = part(1, 2) + ": ";
            facts.push_back("controller " + part(1, 2));
        } else if (std::regex_search(line, found, arrayOpening())) {
            const bool isIni = found[2].matched;
            label = part(2, 4);
            facts.push_back(at + "array " + label + (found[isIni ? 1 : 3].matched ? " caching" : ""));
        } else if (std::regex_search(line, found, logicalDriveOpening())) {
            logical = part(2, 4);
            facts.push_back(at + label + " " + part(1, 3) + " " + logical);
        } else if (std::regex_search(line, found, caching)) {
            facts.push_back(at + "logical drive " + logical + " Caching " + part(1, 2));
        } else if (std::regex_search(line, found, layout)) {
            facts.push_back(at + "logical drive " + logical + " " + part(1, 3) + " " + part(2, 4));
        } else if (std::regex_search(line, found, driveType)) {
            facts.push_back(at + label + " drive type " + part(1, 2));
        } else if (std::regex_search(line, found, drives)) {
            facts.push_back(at + label + " drives " + sortedDrives(part(1, 2)));
        } else if (std::regex_search(line, found, spares)) {
            facts.push_back(at + label + " spares " + sortedDrives(part(1, 2)));
        } else if (line.find("SSDFendrel") == 2 && line.starts_with("; ")) {
            facts.push_back(at + line.substr(2));
        }
    }
    return facts;
}

/// The serial number of each controller of a capture, by its name: "SLOT 1" gives "SN0001".
std::map<std::string, std::string> serialNumbersIn(const std::string& capture)
{
    static const std::regex serialNumber(R"(^; SerialNumber (.*)|^\s*<!-- SerialNumber (.*) -->)");
    std::map<std::string, std::string> serialNumbers;
    std::string at;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, controllerTitle()))
            at = found[1].matched ? found[1].str() : found[2].str();
        else if (std::regex_search(line, found, serialNumber))
            serialNumbers[at] = found[1].matched ? found[1].str() : found[2].str();
    }
    return serialNumbers;
}

/// The settings that a capture writes as statements, each after its controller's name: "SLOT 1: ReadCache= 10". The
/// XML form's list of unassigned drives is none.
std::vector<std::string> settingsIn(const std::string& capture)
{
    static const std::regex setting(R"(^(\w+)= (.*)$|^\t<(\w+)>(.*)</\w+>$)");
    static const std::regex sectionAfterSettings(R"(^(Caching)?Array= |^\t<(Caching)?Array |^; PORT |^<!-- PORT )");
    std::vector<std::string> settings;
    std::string at;
    bool isAmongSettings = false;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, controllerTitle())) {
            at = (found[1].matched ? found[1].str() : found[2].str()) + ": ";
            isAmongSettings = true;
        } else if (std::regex_search(line, sectionAfterSettings)) {
            isAmongSettings = false;
        } else if (isAmongSettings && std::regex_match(line, found, setting)) {
            const std::string keyword = found[1].matched ? found[1].str() : found[3].str();
            if (keyword != "Controller" && keyword != "UnassignedDrives")
                settings.push_back(at + keyword + "= " + (found[1].matched ? found[2].str() : found[4].str()));
        }
    }
    return settings;
}

class CaptureFaultSweep : public testing::TestWithParam<std::tuple<Server, const char*>> {
protected:
    CaptureFaultSweep()
    {
        json example = json::parse(Testing::example(server().example));
        example["controllers"][0].merge_patch(json::parse(server().machineChanges));
        if (server().hasSecondController) {
            json twin = example["controllers"][0];
            twin["slot"] = 2;
            example["controllers"].push_back(twin);
        }
        m_tool.setMachine(example.dump());
        for (const std::string& preparation : server().preparation) {
            const Outcome prepared = m_tool.apply(script(preparation));
            EXPECT_TRUE(prepared.isClean()) << prepared;
        }
        json machine = m_tool.machine();
        machine["controllers"][0].merge_patch(json::parse(server().controllerChanges));
        m_server = machine.dump();
    }

    const Server& server() const { return std::get<0>(GetParam()); }
    std::string fileName() const { return std::string("capture.") + std::get<1>(GetParam()); }

    Outcome captureFailing(int number)
    {
        m_tool.setMachine(m_server);
        m_tool.remove(fileName());
        if (number > 0)
            m_tool.failingCommand(number);
        return m_tool.run({"-c", fileName()});
    }

    std::string m_server;
    CommandRunner m_tool;
};

TEST_P(CaptureFaultSweep, AFailedReadEndsWith3002OrLeavesTheCaptureAsItIs)
{
    const Outcome faultless = captureFailing(0);
    ASSERT_THAT(faultless.status, testing::AnyOf(0, statusOf(kCommandFailed))) << faultless;
    const std::string whole = undated(m_tool.read(fileName()));
    const std::optional<std::string> state = stateIn(whole);
    const std::vector<std::string> faultlessFacts = factsIn(whole);
    const std::map<std::string, std::string> serialNumbers = serialNumbersIn(whole);
    const bool arraysLeftOutForAState = state && std::ranges::none_of(faultlessFacts, [](const std::string& fact) {
                                            return fact.find(": array ") != std::string::npos;
                                        });

    for (const LoggedCommand& command : faultless.commands) {
        SCOPED_TRACE("command " + std::to_string(command.number) + " failed: " + command.line);
        ASSERT_FALSE(command.isWrite) << "a capture changes no device";
        const Outcome outcome = captureFailing(command.number);
        const std::string captured = undated(m_tool.read(fileName()));

        if (outcome.status == 0 || (outcome.errors == faultless.errors && captured == whole)) {
            // The command was sent again, and the capture is the faultless one, whose own error says why.
            EXPECT_EQ(outcome.status, faultless.status) << outcome;
            EXPECT_EQ(captured, whole);
        } else {
            EXPECT_EQ(outcome.status, statusOf(kCommandFailed)) << outcome;
            EXPECT_THAT(outcome.errorCodes(), Contains(kCommandFailed)) << outcome;
            EXPECT_THAT(outcome.errors, ContainsRegex("could not be read|not every controller could be read"))
                << outcome;
        }
        if (const std::optional<std::string> said = stateIn(captured); said && !state)
            ADD_FAILURE() << "the capture says \"" << *said << "\" of a healthy controller:\n" << captured;
        // Nor does it give a reason, or advice, that the read which failed would have decided: each that it gives, the
        // faultless capture gives too.
        for (const std::string& reason : reasonsIn(outcome.errors))
            EXPECT_THAT(reasonsIn(faultless.errors), Contains(reason)) << outcome;
        for (const std::string& line : adviceIn(captured))
            EXPECT_THAT(adviceIn(whole), Contains(line)) << captured;

        // What it could not read it leaves out, and says so: it never tells the arrays otherwise (as none, by other
        // letters, with other spares), nor the controller's abilities. Where the faultless capture leaves the arrays
        // out for the controller's state, one that could not read that state tells the arrays that it did read.
        const std::vector<std::string> told = factsIn(captured);
        for (const std::string& fact : told) {
            if (!arraysLeftOutForAState) {
                EXPECT_THAT(faultlessFacts, Contains(fact)) << captured;
            }
        }
        // Nor does it state a setting otherwise, or one that it could not read; one that it leaves out it says it
        // could not read.
        const std::vector<std::string> faultlessSettings = settingsIn(whole);
        for (const std::string& setting : settingsIn(captured))
            EXPECT_THAT(faultlessSettings, Contains(setting)) << captured;
        const std::map<std::string, std::string> toldSerialNumbers = serialNumbersIn(captured);
        if (!captured.empty() &&
            (told.size() < faultlessFacts.size() || settingsIn(captured).size() < faultlessSettings.size() ||
             toldSerialNumbers.size() < serialNumbers.size())) {
            EXPECT_THAT(captured, testing::HasSubstr("could not be read")) << captured;
        }
        for (const auto& [name, serialNumber] : serialNumbers) {
            if (std::ranges::find(told, "controller " + name) != told.end() && !toldSerialNumbers.contains(name)) {
                EXPECT_THAT(captured, testing::HasSubstr("SerialNumber could not be read")) << captured;
            }
        }
        if (told.size() < faultlessFacts.size() && !captured.empty()) {
            EXPECT_THAT(captured, testing::HasSubstr("could not be read")) << captured;
        }
        // A controller, an array or a logical drive that the capture leaves out, it says that it could not read.
        for (const std::string& fact : faultlessFacts) {
            if (captured.empty() || std::ranges::find(told, fact) != told.end())
                continue;
            const std::vector<std::string> where = Common::split(fact, ": ");
            const bool isControllerTold =
                where.size() == 2 && std::ranges::find(told, "controller " + where[0]) != told.end();
            const std::vector<std::string> words = Common::split(where.back(), " ");
            if (!isControllerTold) {
                // The driver's listing tells the serial number of one that did not answer.
                const std::string name = where.size() == 2 ? where[0] : fact.substr(fact.find(' ') + 1);
                EXPECT_THAT(captured, testing::HasSubstr("The controller of SerialNumber " + serialNumbers.at(name) +
                                                         " could not be read, and this capture holds nothing of it."))
                    << captured;
            } else if (words[0] == "array") {
                EXPECT_THAT(captured,
                            ContainsRegex("its arrays could not be read|Array " + words[1] + " could not be read"))
                    << captured;
            } else if (words[1].ends_with("LogicalDrive")) {
                EXPECT_THAT(captured, ContainsRegex("its arrays could not be read|Logical Drive " + words[2] +
                                                    " could not be read"))
                    << captured;
            }
        }
    }
}

/// The server with the configuration that its drives hold taken away and every drive healthy, as a twin of it has them.
std::string blankTwinOf(const std::string& server)
{
    json machine = json::parse(server);
    for (json& controller : machine["controllers"]) {
        controller.erase("logicalDrives");
        for (json& drive : controller["drives"])
            drive.erase("failed");
    }
    return machine.dump();
}

// Where logical drive 1 of array A is deleted and a new one takes the rest of the array, it stands on the drives where
// the first one stood, before those with higher numbers: a blank twin makes the logical drives in the capture's order,
// and offers each the room that those before it leave. A capture that ends with 0 builds on the twin, without a warning
// or with one of the error that the twin meets; one that ends with 3002 says why.
TEST_P(CaptureFaultSweep, ACaptureAfterALogicalDriveTookTheRoomOfAnEarlierOneBuildsOnItsTwin)
{
    m_tool.setMachine(m_server);
    const Outcome deleted = m_tool.apply(
        script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / LogicalDrive= 1 / Size= 0"));
    const Outcome made = m_tool.apply(script(kConfigure + "Array= A / LogicalDrive= NEXT"));
    // A server without logical drive 1, one whose array A goes with it, one where an SSD cache keeps it and one whose
    // controller's mode keeps it have no such state.
    const bool isSuchAState = deleted.isClean() && made.isClean();
    static const std::set<std::string> kServersWithoutIt = {
        "Blank", "SecondVolumeAlone", "HbaModePending", "ArrayInTwoCages", "SsdCaching", "SsdCachingOfOneArray"};
    ASSERT_EQ(isSuchAState, !kServersWithoutIt.contains(server().name)) << deleted << made;
    if (!isSuchAState)
        return;

    const std::string machine = m_tool.machineText();
    const Outcome captured = m_tool.run({"-c", fileName()});
    if (captured.status != 0) {
        EXPECT_THAT(captured.errors, testing::HasSubstr("no script builds it again")) << captured;
        return;
    }
    CommandRunner twin(blankTwinOf(machine));
    twin.write(fileName(), m_tool.read(fileName()));
    const Outcome applied = twin.run({"-i", fileName()});
    // A warning of how the file builds a logical drive's encryption says what the twin makes, which builds: it tells
    // nothing of the order.
    static const std::set<int> kEncryptionWarnings = {3050, 3059, 3060, 3061};
    std::vector<int> warnings;
    std::ranges::copy_if(captured.warningCodes(), std::back_inserter(warnings),
                         [](int code) { return !kEncryptionWarnings.contains(code); });
    if (warnings.empty()) {
        EXPECT_EQ(applied.status, 0) << applied << m_tool.read(fileName());
        EXPECT_THAT(applied.errorCodes(), testing::IsEmpty()) << applied;
    } else {
        EXPECT_THAT(warnings, Contains(applied.status == 0 ? 0 : applied.errorCodes().front())) << captured << applied;
    }
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Server, const char*>>& info)
{
    return std::get<0>(info.param).name + (std::string(std::get<1>(info.param)) == "xml" ? "Xml" : "Ini");
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CaptureFaultSweep,
                         testing::Combine(testing::ValuesIn(servers()), testing::Values("ini", "xml")), nameOf);

} // namespace
