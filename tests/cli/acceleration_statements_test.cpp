// The bypass path of an SSD array, switched from a script.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

constexpr unsigned kSenseConfiguration = 0x50;
constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kSetCacheConfiguration = 0xC0;
constexpr unsigned kSenseCacheConfiguration = 0xC1;

const std::string kReconfigureA = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / ";

std::string withSsds()
{
    json controller = controllerWith();
    for (int index = 5; index < 8; ++index)
        controller["drives"][index].update({{"interface", "SASSSD"}, {"blocks", 209717248}});
    return serverOf({controller});
}

int numberOfFirst(const Outcome& outcome, unsigned opcode, bool isWrite, int after = 0)
{
    for (const LoggedCommand& command : outcome.commands) {
        if (command.number > after && command.opcode == opcode && command.isWrite == isWrite)
            return command.number;
    }
    return 0;
}

TEST(AccelerationStatements, TheBypassPathComesAfterTheCacheIsOffAndAFailureIsAWarning)
{
    CommandRunner tool(withSsds());
    // A new SSD array takes the bypass path; this one is made without.
    const Outcome made =
        tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:6, 1I:1:7 / SSDFendrel= Disable / LogicalDrive= 1"));
    ASSERT_TRUE(made.isClean()) << made;
    ASSERT_THAT(tool.capture(), HasSubstr("SSDFendrel= Disable"));
    const std::string before = tool.machineText();
    const std::string statements = kReconfigureA + "SSDFendrel= Enable";
    const Outcome outcome = tool.apply(script(statements));
    EXPECT_TRUE(outcome.isClean()) << outcome;

    const int cacheWrite = numberOfFirst(outcome, kSetCacheConfiguration, true);
    const int configurationWrite = numberOfFirst(outcome, kSetConfiguration, true);
    ASSERT_NE(cacheWrite, 0) << outcome;
    ASSERT_NE(configurationWrite, 0);
    EXPECT_LT(cacheWrite, configurationWrite);
    EXPECT_THAT(tool.capture(), HasSubstr("SSDFendrel= Enable"));

    // The sense of the volume that the operation makes itself, between the two writes.
    const int ownSense = numberOfFirst(outcome, kSenseConfiguration, false, cacheWrite);
    ASSERT_TRUE(ownSense != 0 && ownSense < configurationWrite);
    tool.setMachine(before);
    const Outcome failed = tool.failingCommand(ownSense).apply(script(statements));
    EXPECT_THAT(failed.warningCodes(), Contains(3101)) << failed;
    EXPECT_THAT(tool.capture(), HasSubstr("SSDFendrel= Disable"));
}

/// The Caching lines of a capture, in the order of its logical drives: "-" where a logical drive has none.
std::vector<std::string> cachingLines(const std::string& capture)
{
    std::vector<std::string> lines;
    std::istringstream text(capture);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with("LogicalDrive= "))
            lines.emplace_back("-");
        else if (line.starts_with("Caching= ") && !lines.empty())
            lines.back() = line;
    }
    return lines;
}

struct CacheRequest {
    std::string name;
    std::string statements;
    std::vector<std::string> caching; ///< As the capture afterwards shows it.
};

class CacheBesideTheBypassPath : public testing::TestWithParam<CacheRequest> {};

// A logical drive of an SSD array has the cache that its script asks for, on the bypass path or off it, and a capture
// says so.
TEST_P(CacheBesideTheBypassPath, ALogicalDriveHasTheCacheThatItsScriptAsksFor)
{
    CommandRunner tool(withSsds());
    const Outcome made = tool.apply(script(kConfigure + GetParam().statements));
    ASSERT_TRUE(made.isClean()) << made;
    EXPECT_THAT(cachingLines(tool.capture()), ElementsAreArray(GetParam().caching));
}

const std::string kSsdArray = "Array= A / Drive= 1I:1:6, 1I:1:7 / ";

INSTANTIATE_TEST_SUITE_P(
    Requests, CacheBesideTheBypassPath,
    testing::Values(
        CacheRequest{"OnTheBypassPath",
                     kSsdArray + "SSDFendrel= Enable / LogicalDrive= 1 / RAID= 1 / Size= 1000 / Caching= Enabled / "
                                 "LogicalDrive= 2 / RAID= 1 / Size= 1000",
                     {"Caching= Enabled", "-"}},
        CacheRequest{"OffTheBypassPath",
                     kSsdArray + "SSDFendrel= Disable / LogicalDrive= 1 / RAID= 1 / Size= 1000 / Caching= Enabled / "
                                 "LogicalDrive= 2 / RAID= 1 / Size= 1000 / Caching= Enabled",
                     {"Caching= Enabled", "Caching= Enabled"}}),
    [](const testing::TestParamInfo<CacheRequest>& request) { return request.param.name; });

// The array's mode is set again after the creation, but the logical drive was made without the cache of a drive off
// the bypass path: the run still ends with 0, and its warnings name that logical drive.
TEST(AccelerationStatements, ALogicalDriveLeftWithoutTheCacheByAFailedBypassStepIsNamed)
{
    CommandRunner tool(withSsds());
    const std::string before = tool.machineText();
    const std::string statements = kConfigure + kSsdArray + "SSDFendrel= Disable / LogicalDrive= 1 / RAID= 1";
    const Outcome made = tool.apply(script(statements));
    ASSERT_TRUE(made.isClean()) << made;
    ASSERT_THAT(cachingLines(tool.capture()), ElementsAreArray({"Caching= Enabled"}));

    // The read of the accelerator map and its write, which take the new array off the bypass path before its logical
    // drive is made.
    const int creation = numberOfFirst(made, kSetConfiguration, true);
    const int mapWrite = numberOfFirst(made, kSetCacheConfiguration, true);
    ASSERT_TRUE(mapWrite != 0 && mapWrite < creation) << made;
    int mapRead = 0;
    for (const LoggedCommand& command : made.commands) {
        if (command.number < mapWrite && command.opcode == kSenseCacheConfiguration && !command.isWrite)
            mapRead = command.number;
    }
    ASSERT_NE(mapRead, 0);

    for (const int failing : {mapRead, mapWrite}) {
        tool.setMachine(before);
        const Outcome failed = tool.failingCommand(failing).apply(script(statements));
        EXPECT_EQ(failed.status, 0) << failed;
        EXPECT_THAT(failed.warningCodes(), ElementsAreArray({3101, 4006})) << failed;
        EXPECT_THAT(failed.errors, HasSubstr("Logical Drive = 1")) << failed;
        const std::string capture = tool.capture();
        EXPECT_THAT(capture, HasSubstr("SSDFendrel= Disable"));
        EXPECT_THAT(cachingLines(capture), ElementsAreArray({"Caching= Disabled"})) << "command " << failing;
    }
}

// A reconfigure sets the array's mode after the sections of its logical drives, and the mode sets the cache of them all
// at once: a logical drive whose section asked for the cache and that the mode leaves without it is named in a warning.
TEST(AccelerationStatements, AModeThatTakesTheCacheFromALogicalDriveThatAskedForItIsAWarning)
{
    CommandRunner tool(withSsds());
    const Outcome made = tool.apply(
        script(kConfigure + kSsdArray + "SSDFendrel= Disable / LogicalDrive= 1 / RAID= 1 / " +
               "Size= 1000 / Caching= Enabled / LogicalDrive= 2 / RAID= 1 / Size= 1000 / " + "Caching= Enabled"));
    ASSERT_TRUE(made.isClean()) << made;
    const std::string before = tool.machineText();
    const struct {
        std::string earlier;
        std::string statements;
        std::vector<int> warnings;
        const char* named;
        std::vector<std::string> caching;
    } cases[] = {
        {"", "SSDFendrel= Enable / LogicalDrive= 1 / Caching= Enabled", {4006}, "Logical Drive = 1", {"-", "-"}},
        // Set again off the bypass path, the mode takes the cache from every logical drive of the array.
        {"",
         "SSDFendrel= Disable / LogicalDrive= 2 / Caching= Enabled",
         {4006},
         "Logical Drive = 2",
         {"Caching= Disabled", "Caching= Disabled"}},
        {"", "SSDFendrel= Enable / LogicalDrive= 1 / Caching= Disabled", {}, "", {"-", "-"}},
        {"", "LogicalDrive= 1 / Caching= Enabled", {}, "", {"Caching= Enabled", "Caching= Enabled"}},
        // On the bypass path the section's own step is refused the cache and says so; the mode takes nothing more.
        {"SSDFendrel= Enable",
         "SSDFendrel= Enable / LogicalDrive= 1 / Caching= Enabled",
         {4006},
         "Logical Drive = 1",
         {"-", "-"}},
    };
    for (const auto& [earlier, statements, warnings, named, caching] : cases) {
        SCOPED_TRACE(statements);
        tool.setMachine(before);
        if (!earlier.empty()) {
            ASSERT_EQ(tool.apply(script(kReconfigureA + earlier)).status, 0);
        }
        const Outcome outcome = tool.apply(script(kReconfigureA + statements));
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_THAT(outcome.warningCodes(), ElementsAreArray(warnings)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(named));
        EXPECT_THAT(cachingLines(tool.capture()), ElementsAreArray(caching));
    }
}

TEST(AccelerationStatements, ACacheThatTheBypassPathKeepsOffIsAWarning)
{
    // The cache of the disks' logical drive can be chosen, so the controller takes the request and passes over the
    // other.
    CommandRunner tool(withSsds());
    const Outcome made =
        tool.apply(script(kConfigure + kSsdArray + "SSDFendrel= Enable / LogicalDrive= 1 / RAID= 1 / " +
                          "Array= B / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 2 / RAID= 1"));
    ASSERT_TRUE(made.isClean()) << made;

    const Outcome outcome = tool.apply(script(kReconfigureA + "LogicalDrive= 1 / Caching= Enabled"));
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.warningCodes(), ElementsAreArray({4006})) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("Logical Drive = 1"));
    EXPECT_THAT(cachingLines(tool.capture()), ElementsAreArray({"-", "Caching= Enabled"}));
}

} // namespace
