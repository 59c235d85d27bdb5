// Fails the device commands of a run one by one, as a failing drive, cable or controller would. Whichever fails, the
// run neither crashes nor leaves a lock behind, every volume that the script did not give up keeps its data and its
// disk headers, and a run that reports nothing has built all that the faultless run built.

#include "tests/cli/apply_fixture.h"

#include <sstream>

using namespace Testing;
using nlohmann::json;

namespace {

/// A run to sweep, on a controller whose volumes 1 and 2 hold data of their own.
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
};

constexpr int kShards = 8;

/// Volume 1 is a mirror on the first two, volume 2 a RAID 5 on the next three; the last is free.
constexpr int kDrives = 6;

/// A boot sector and the header of a partition table in block 1, as a host leaves them; keyed by 512-byte sector.
json headersFor(unsigned blockSize)
{
    return {{"0", std::string(1020, '0') + "55AA"}, {std::to_string(blockSize / 512), "4546492050415254"}};
}

std::string serverFor(const Sweep& sweep)
{
    json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 2040, "data": "first"},
        {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 4080, "data": "second"}]})",
                                     kDrives);
    for (json& drive : controller["drives"]) {
        drive["blocks"] = drive["blocks"].get<std::uint64_t>() / (sweep.blockSize / 512);
        drive["blockSize"] = sweep.blockSize;
    }
    for (json& volume : controller["logicalDrives"]) {
        volume["blockSize"] = sweep.blockSize;
        volume["contents"] = headersFor(sweep.blockSize);
    }
    controller.merge_patch(json::parse(sweep.controllerChanges));
    return serverOf({controller});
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

constexpr int kRebootRequired = 4005;

std::vector<Sweep> sweeps()
{
    return {
        {"Capture"},
        {"Configure", kConfigure + "Array= C / Drive= 1I:1:6 / LogicalDrive= 3 / RAID= 0 / Size= 1000 / "
                                   "LogicalDrive= 4 / RAID= 0"},
        {"Automatic", kAutomatic},
        // The reads that follow the first logical drive of a controller all count.
        {.name = "Reset",
         .script = kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1",
         .options = {"-reset"},
         .givenUp = {"first", "second"},
         .mostReads = 500},
        {"Expand", kReconfigure + "Array= B / Drive= 1I:1:3, 1I:1:4, 1I:1:5, 1I:1:6"},
        {"Migrate", kReconfigure + "Array= B / LogicalDrive= 2 / RAID= 0"},
        {"Extend", kReconfigure + "Array= A / LogicalDrive= 1 / Size= 3000"},
        {"Delete", kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0", {}, {"second"}},
        {.name = "DeleteLargeBlocks",
         .script = kReconfigure + "Array= B / LogicalDrive= 2 / Size= 0",
         .givenUp = {"second"},
         .blockSize = 4096},
        {"Spares", kReconfigure + "Array= B / OnlineSpare= 1I:1:6"},
        {"SplitAndJoin", kReconfigure + "Array= A / Split= Visible", {"-offline"}},
        {.name = "Join",
         .script = kReconfigure + "Array= C / Join= A",
         .options = {"-offline"},
         .preparation = kReconfigure + "Array= A / Split= Hidden"},
        {.name = "EncryptionSetUp",
         .script = kReconfigure + kEncryptionSetUp,
         .controllerChanges = R"({"encryption": {}})"},
        {.name = "Flash", .script = kConfigure + "Firmware= fw.bin", .warnings = {kRebootRequired}},
    };
}

/// The image that the controller last flashed, if any.
std::string flashedImage(const json& machine)
{
    return machine["controllers"][0].value("flash", json::object()).value("image", "");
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

class FaultSweep : public testing::TestWithParam<std::tuple<Sweep, int>> {
protected:
    FaultSweep() : m_server(serverFor(sweep())), m_tool(m_server)
    {
        m_tool.allowRejectedCommands(); // expectWellFormed looks at each refusal instead.
        m_tool.write("fw.bin", firmwareImage());
        if (!sweep().preparation.empty()) {
            const Outcome prepared = m_tool.apply(script(sweep().preparation), sweep().options);
            EXPECT_TRUE(prepared.isClean()) << prepared;
            m_server = m_tool.machineText();
        }
    }

    const Sweep& sweep() const { return std::get<0>(GetParam()); }
    bool isCapture() const { return sweep().script.empty(); }

    Outcome runFailing(int number)
    {
        m_tool.setMachine(m_server);
        if (number > 0)
            m_tool.failingCommand(number);
        Outcome outcome;
        if (isCapture()) {
            m_tool.remove("swept.ini");
            outcome = m_tool.run({"-c", "swept.ini"});
        } else {
            outcome = m_tool.apply(script(sweep().script), sweep().options);
        }
        expectWellFormed(outcome, number > 0);
        return outcome;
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

    /// Every volume that the script did not give up is still there, whatever its number now is, as it was.
    void expectKeptVolumes()
    {
        const json before = json::parse(m_server)["controllers"][0]["logicalDrives"];
        const json after = m_tool.machine()["controllers"][0].value("logicalDrives", json::array());
        const json headers = headersFor(sweep().blockSize);
        for (const json& volume : before) {
            const std::string data = volume["data"];
            if (std::ranges::count(sweep().givenUp, data))
                continue;
            const auto kept = std::ranges::find_if(after, [&](const json& v) { return v.value("data", "") == data; });
            ASSERT_NE(kept, after.end()) << "the data \"" << data << "\" is lost";
            for (const auto& [sector, bytes] : headers.items())
                EXPECT_EQ(kept->value("contents", json::object()).value(sector, ""), bytes) << data << " " << sector;
        }
    }

    std::string m_server;
    CommandRunner m_tool;
};

TEST_P(FaultSweep, NoFailingCommandCostsDataOrPassesAsSuccess)
{
    const Outcome faultless = runFailing(0);
    ASSERT_TRUE(reportsNothing(faultless)) << faultless;
    const std::string built = isCapture() ? m_tool.read("swept.ini") : m_tool.capture("built.ini");
    const std::string flashed = flashedImage(m_tool.machine());

    const std::vector<int> numbers = commandsToFail(faultless, sweep().mostReads);
    for (std::size_t index = std::get<1>(GetParam()); index < numbers.size(); index += kShards) {
        const int number = numbers[index];
        SCOPED_TRACE(faultless.commands[number - 1].line);
        const Outcome outcome = runFailing(number);

        expectKeptVolumes();
        if (isCapture() && reportsNothing(outcome)) {
            EXPECT_EQ(layoutOf(m_tool.read("swept.ini")), layoutOf(built));
        }

        // A lock left behind would stop the next run.
        const Outcome next = m_tool.run({"-c", "after.ini"});
        expectWellFormed(next, false);
        ASSERT_EQ(next.status, 0) << next;
        if (!isCapture() && reportsNothing(outcome)) {
            EXPECT_EQ(comparable(m_tool.read("after.ini")), comparable(built));
            EXPECT_EQ(flashedImage(m_tool.machine()), flashed);
        }
    }
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Sweep, int>>& info)
{
    return std::get<0>(info.param).name + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FaultSweep,
                         testing::Combine(testing::ValuesIn(sweeps()), testing::Range(0, kShards)), nameOf);

} // namespace
