// The bypass path of an SSD array, switched from a script.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;
using testing::Contains;
using testing::HasSubstr;

namespace {

constexpr unsigned kSenseConfiguration = 0x50;
constexpr unsigned kSetConfiguration = 0x51;
constexpr unsigned kSetCacheConfiguration = 0xC0;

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

} // namespace
