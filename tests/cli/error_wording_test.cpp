// What an error says after its message: the thing that the user can act on, in the user's own terms, and never a name
// that only the program knows.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr char kHeader[] = "Action= Configure / Method= Custom / Controller= Slot 1 / ";
constexpr char kLogin[] = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

/// examples/configured.json, changed by a JSON merge patch of its one controller.
std::string configuredWith(const char* changes)
{
    json machine = json::parse(example("configured.json"));
    machine["controllers"][0].merge_patch(json::parse(changes));
    return machine.dump();
}

/// examples/blank.json with its free disks 2I:1:5 and 2I:1:6 failed.
std::string blankWithTwoFailed()
{
    json machine = json::parse(example("blank.json"));
    for (json& drive : machine["controllers"][0]["drives"])
        drive["failed"] = drive["port"] == "2I" && drive["bay"] >= 5;
    return machine.dump();
}

/// examples/configured.json with a free SSD, 1I:1:3, beside its free disk.
std::string withFreeSsd()
{
    json machine = json::parse(example("configured.json"));
    machine["controllers"][0]["drives"].push_back(
        {{"port", "1I"}, {"box", 1}, {"bay", 3}, {"blocks", 468862128}, {"interface", "SATASSD"}});
    return machine.dump();
}

/// examples/configured.json with one of its drives failed: 2I:1:3 is a data drive of array B, 2I:1:6 a free one. With
/// another free drive, 2I:1:7, the controller still offers a new array.
std::string configuredWithFailed(int drive, bool withAnotherFreeDrive = false)
{
    json machine = json::parse(example("configured.json"));
    json& drives = machine["controllers"][0]["drives"];
    if (withAnotherFreeDrive)
        drives.push_back({{"port", "2I"}, {"box", 1}, {"bay", 7}, {"blocks", 1172123568}});
    drives[drive]["failed"] = true;
    return machine.dump();
}

enum class Script {
    AsGiven,    ///< The script of the row.
    OwnCapture, ///< The capture of the server, applied with -reset.
};

struct Wording {
    const char* name;
    std::string server;
    std::string script;
    std::vector<std::string> options;
    /// The whole line of the error file, without its controller context.
    std::string line;
    Script source = Script::AsGiven;
    int failingCommand = 0;
};

void PrintTo(const Wording& row, std::ostream* stream)
{
    *stream << row.name;
}

std::vector<Wording> wordings()
{
    const std::string splitCache = configuredWith(R"({"features": {"splitCache": true}})");
    const std::string encrypted = configuredWith(
        R"({"encryption": {"enabled": true, "standalone": true, "officerPassword": "Off1cer!pw",
                           "localKey": "MasterKey-01"}})");
    const std::string configured = example("configured.json");
    return {
        // The split cache is sized from WRITECACHE; its size names the value that the script gave.
        {"SplitCacheSizeAsWritten",
         splitCache,
         script(std::string(kHeader) + "WriteCache= 64"),
         {"-offline"},
         "ERROR: (3002) Command Failed Command \"WRITECACHE=64\" is not available."},
        {"FailedDriveOfACapturedArray",
         configuredWithFailed(4),
         "",
         {},
         "ERROR: (2829) Cannot create Array, drive 2I:1:3 is not OK (Failed): an array is built only where its drives "
         "are OK, as the capture of one that holds such a drive says. Replace the drive, or name another in its place.",
         Script::OwnCapture},
        {"FailedFreeDriveNamedForANewArray",
         configuredWithFailed(7, true),
         script(std::string(kHeader) + "Array= C / Drive= 2I:1:6 / LogicalDrive= 4 / RAID= 0 / Size= 1000"),
         {},
         "ERROR: (2829) Cannot create Array, drive 2I:1:6 is not OK (Failed): an array is built only where its drives "
         "are OK, as the capture of one that holds such a drive says. Replace the drive, or name another in its "
         "place."},
        {"FailedFreeDriveNamedForRaid0Arrays",
         configuredWithFailed(7, true),
         script(std::string(kHeader) + "ArrayR0= 2I:1:6"),
         {},
         "ERROR: (3105) Unable to auto create the RAID0 Array, drive 2I:1:6 is not OK (Failed): an array is built only "
         "where its drives are OK, as the capture of one that holds such a drive says. Replace the drive, or name "
         "another in its place."},
        {"FailedFreeDriveNamedForRaid0ArraysWithReset",
         configuredWithFailed(7, true),
         script(std::string(kHeader) + "ArrayR0= 2I:1:7, 2I:1:6"),
         {"-reset"},
         "ERROR: (3105) Unable to auto create the RAID0 Array, drive 2I:1:6 is not OK (Failed): an array is built only "
         "where its drives are OK, as the capture of one that holds such a drive says. Replace the drive, or name "
         "another in its place."},
        {"EveryFreeDriveAsSparesWhereOneIsOfAnotherKind",
         withFreeSsd(),
         script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= B / OnlineSpare= *"),
         {},
         "ERROR: (2833) Invalid Spare, drive 1I:1:3 does not suit the array (of another kind, not OK, or a spare of "
         "another array), and OnlineSpare= * asks that every free drive become its spare. Name the spares instead."},
        // A spare that is not OK decides the refusal as a data drive does, in a capture applied as in a script.
        {"FailedSpareOfACapturedArray",
         configuredWithFailed(6),
         "",
         {},
         "ERROR: (2833) Invalid Spare, drive 2I:1:5 is not OK (Failed): an array is given a spare only where it is OK, "
         "as the capture of an array with such a spare says. Replace the drive, or name another in its place.",
         Script::OwnCapture},
        {"FailedFreeDriveNamedAsSpare",
         configuredWithFailed(7),
         script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= B / OnlineSpare= 2I:1:6"),
         {},
         "ERROR: (2833) Invalid Spare, drive 2I:1:6 is not OK (Failed): an array is given a spare only where it is OK, "
         "as the capture of an array with such a spare says. Replace the drive, or name another in its place."},
        {"FailedDrivesNamedAsSpares",
         blankWithTwoFailed(),
         script(std::string(kHeader) +
                "Array= A / Drive= 2I:1:1, 2I:1:2 / OnlineSpare= 2I:1:5, 2I:1:6 / LogicalDrive= 1 / RAID= 1"),
         {},
         "ERROR: (2833) Invalid Spare, drives 2I:1:5 (Failed), 2I:1:6 (Failed) are not OK: an array is given a spare "
         "only where it is OK, as the capture of an array with such a spare says. Replace the drives, or name others "
         "in their place. Changes made by this run: logical drive 1 was created."},
        {"KeywordWhoseTagMayHoldASecret",
         configured,
         "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Configure</Action>\n<Method>Custom</Method>\n"
         "<Controller ID=\"FIRST\">\n<ChassisName Note=\"Controller Password\">rack</ChassisName>\n</Controller>\n"
         "</Config.document>\n",
         {},
         "ERROR: (3001) Invalid Command, \"CHASSISNAME= \" is withheld and not read, as the rest of its tag may hold a "
         "secret."},
        {"KeywordWhoseKeyMayHoldASecret",
         configured,
         script(std::string(kHeader) + "ChassisName Controller Password= rack"),
         {},
         "ERROR: (3001) Invalid Command, line 4: \"CHASSISNAME= \" is withheld and not read, as the rest of its key "
         "may hold a secret."},
        {"ControllerPasswordTooLong",
         encrypted,
         script(std::string(kHeader) + kLogin + "ControllerPassword= " + std::string(160, 'Q')),
         {},
         "ERROR: (3103) The password supplied is invalid. Controller password \"\" is invalid. It is too long: the "
         "controller takes at most 32 characters."},
        {"EncryptionPasswordTooLong",
         encrypted,
         script(std::string(kHeader) + kLogin + "EncryptionCryptoPasswordSet= " + std::string(160, 'Q')),
         {},
         "ERROR: (3067) Unable to set the password. The password supplied is invalid. It is too long: the controller "
         "takes at most 16 characters."},
        {"EncryptionPasswordTooShort",
         encrypted,
         script(std::string(kHeader) + kLogin + "EncryptionUserPasswordSet= Qq1!"),
         {},
         "ERROR: (3067) Unable to set the password. The password supplied is invalid. It is too short: the controller "
         "takes at least 8 characters."},
        // A statement is named by its keyword, not by the name of its kind.
        {"MisplacedStatementByItsKeyword",
         configured,
         script(std::string(kHeader) + "OnlineSpare= 2I:1:6"),
         {},
         "ERROR: (3029) Invalid or out of order Command. Line Number 4, \"ONLINESPARE = 2I:1:6\""},
        // The line warning names the line already, and the failure that it reports reads on as a sentence.
        {"LatencyFailureNamesItsLineOnce",
         configured,
         "",
         {},
         "Warning: (3001) Command Failed Line = 25. The LATENCY command has failed. Command \"LATENCY= Disable\".",
         Script::OwnCapture,
         1714},
    };
}

class ErrorWording : public testing::TestWithParam<Wording> {};

TEST_P(ErrorWording, NamesWhatTheUserCanActOn)
{
    const Wording& row = GetParam();
    CommandRunner tool(row.server);
    std::string text = row.script;
    std::vector<std::string> options = row.options;
    if (row.source == Script::OwnCapture) {
        text = tool.capture();
        options.push_back("-reset");
    }
    if (row.failingCommand != 0)
        tool.failingCommand(row.failingCommand);
    const Outcome outcome = tool.apply(text, options);

    std::vector<std::string> lines;
    for (const std::string& line : Common::split(outcome.errors, "\n"))
        lines.push_back(line.substr(0, line.find('\t')));
    EXPECT_THAT(lines, testing::Contains(row.line)) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("ATTR_"))) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr(std::string(160, 'Q')))) << outcome;
}

INSTANTIATE_TEST_SUITE_P(, ErrorWording, testing::ValuesIn(wordings()),
                         [](const testing::TestParamInfo<Wording>& each) { return each.param.name; });

} // namespace
