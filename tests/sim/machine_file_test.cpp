#include "commands/bmic/controller_commands.h"
#include "os/discovery/storage_adapters.h"
#include "sim/file/machine_file.h"
#include "sim/file/machine_json.h"
#include "tests/support/simulated_server.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string withController(const std::string& keys)
{
    return R"({"controllers": [{"slot": 1, )" + keys + "}]}";
}

std::string withVolumes(const std::string& volumes)
{
    return withController(R"("drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 102048}], "logicalDrives": [)" +
                          volumes + "]");
}

TEST(MachineFile, AFaultIsNamedWithItsPlace)
{
    const std::pair<std::string, std::string> cases[] = {
        {"{", "parse error"},
        {"[]", "expected an object"},
        {R"({"controlers": []})", "unknown key \"controlers\""},
        {R"({"host": {"eufi": true}})", "host: unknown key \"eufi\""},
        {R"({"host": {"romVariables": {"A": "0G"}}})", "host.romVariables.A: expected pairs of hexadecimal digits"},
        {R"({"controllers": [{}]})", "controllers[0]: the key \"slot\" is missing"},
        {R"({"controllers": [{"slot": -1}]})", "controllers[0].slot: expected a whole number"},
        {withController(R"("pciBus": 256)"), "from 0 to 255"},
        {withController(R"("model": "Q0")"), "no model \"Q0\""},
        {withController(R"("driver": "mpt2sas")"), "slot 1: \"mpt2sas\" is no driver of array controllers"},
        {withController(R"("drives": [{"port": "1I", "box": 1, "bay": 1}])"),
         "drives[0]: the key \"blocks\" is missing"},
        {withController(R"("drives": [{"interface": "IDE"}])"), "interface: expected one of \"SAS\""},
        {withController(R"("drives": [{"kind": "sep"}, {"kind": "sep", "number": 0}])"),
         "two devices have the number 0"},
        {withVolumes(R"({"number": 0, "dataDrives": [0]})"), "numbered from 1"},
        {withVolumes(R"({"number": 1, "dataDrives": [0], "raid": "5"})"), "does not suit the RAID level"},
        {withVolumes(R"({"number": 1, "dataDrives": [0], "blocks": 100001})"), "passes the usable end of drive 0"},
        {withVolumes(R"({"number": 1, "dataDrives": [0], "blocks": 1024},
                        {"number": 2, "dataDrives": [0], "blocks": 1024, "offset": 1023})"),
         "overlaps logical drive"},
        {withVolumes(R"({"number": 1, "dataDrives": [0], "blockSize": 0})"), "blockSize must be a multiple of 512"},
        {withVolumes(R"({"number": 1, "dataDrives": [0], "blockSize": 4096})"),
         "logical drive 1: data drive 0 has blocks of 512 bytes, the volume of 4096"},
        {withController(R"("drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 102048},
                                      {"port": "1I", "box": 1, "bay": 2, "blocks": 12756, "blockSize": 4096}],
                           "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1]}])"),
         "logical drive 1: data drive 1 has blocks of 4096 bytes, the volume of 512"},
    };
    for (const auto& [text, expected] : cases) {
        std::string fault;
        EXPECT_FALSE(Sim::parseMachine(text, fault)) << text;
        EXPECT_THAT(fault, HasSubstr(expected));
    }
}

TEST(MachineFile, WhatIsLeftOpenIsWorkedOut)
{
    const Sim::Machine machine = machineFrom(withController(R"("maxPhysicalDrives": 512, "drives": [
        {"port": "1E", "box": 2, "bay": 12, "blocks": 1048578048},
        {"port": "3I", "box": 1, "bay": 1, "blocks": 1048578048, "number": 300},
        {"port": "3I", "box": 1, "bay": 2, "blocks": 1048578048}],
        "logicalDrives": [{"number": 1, "dataDrives": [301, 0, 300], "blocks": 10000, "stripBlocks": 128}])"));

    const Sim::Controller& controller = machine.controllers.at(0);
    EXPECT_EQ(controller.devices.at(2).number, 301U);
    EXPECT_NE(controller.devices.at(1).serial, controller.devices.at(2).serial);
    EXPECT_EQ(controller.ports.back().name, "1E");
    EXPECT_EQ(controller.enclosures.at(0).bays, 12U);

    // 26 whole stripes of three strips, and 16 blocks over.
    EXPECT_EQ(controller.logicalDrives.at(0).blocksPerDrive, 26U * 128 + 16);
    EXPECT_THAT(controller.logicalDrives.at(0).dataDrives, ElementsAre(0, 300, 301));
}

TEST(MachineFile, WhatIsWrittenReadsBackAndLeavesOutDefaults)
{
    Sim::Machine machine = machineFrom(withVolumes(R"({"number": 3, "dataDrives": [0], "data": "payroll"})"));
    machine.controllers[0].logicalDrives[0].contents.write(7, Sim::Bytes{0x55, 0xAA});
    machine.state<Sim::HostSettings>().time = 0;
    machine.state<Sim::HostSettings>().romVariables["ZLHIPL"] = {};

    const std::string text = Sim::formatMachine(machine);
    EXPECT_THAT(text, HasSubstr(R"("number": 3)"));
    EXPECT_THAT(text, HasSubstr(R"("mounted": false)"));
    EXPECT_THAT(text, HasSubstr(R"("7": "55AA")"));
    EXPECT_THAT(text, Not(HasSubstr("reservedBlocks")));

    Sim::Machine again = machineFrom(text);
    EXPECT_EQ(again.controllers[0].logicalDrives[0].data, "payroll");
    EXPECT_EQ(again.state<Sim::HostSettings>().time, 0);
    EXPECT_TRUE(again.state<Sim::HostSettings>().romVariables.contains("ZLHIPL"));
    EXPECT_EQ(Sim::formatMachine(again), text);
}

/// Two controllers with a volume each, and a machine file that is saved after every change.
class SavedDuringARun : public SimulatedServerTest {
protected:
    void SetUp() override
    {
        const std::string controller = R"("drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 102048}],
                                          "logicalDrives": [{"number": 1, "dataDrives": [0]}])";
        install(R"({"controllers": [{"slot": 1, )" + controller + R"(}, {"slot": 2, )" + controller + "}]}");
        const auto adapters =
            Core::SysMod::discoverStorageAdapters(Interface::SysMod::Discovery::IteratorDiscoveryPredicate());
        m_first.emplace(adapters.arrayControllers.at(0), 64, 128);
        server().onChange = [this](Sim::Machine& now, const std::set<const Sim::Adapter*>& touched) {
            EXPECT_FALSE(m_file.save(now, touched));
            saved.push_back(readFile(m_file.path()));
            whole.push_back(Sim::formatMachine(now));
        };
    }

    void TearDown() override { server().onChange = nullptr; }

    /// A change on the first controller.
    void setRebuildPriority(std::uint8_t priority)
    {
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        ASSERT_TRUE(sense.execute(*m_first));
        auto parameters = sense.buffer();
        parameters->bRebuildPriority = priority;
        ASSERT_TRUE(SetControllerCommand<SetControllerParametersTrait>(parameters).execute(*m_first));
    }

    std::vector<std::string> saved;
    std::vector<std::string> whole; ///< The machine as formatted at once.

private:
    const TemporaryDirectory m_directory;
    Sim::MachineFile m_file{m_directory.path("machine.json")};
    std::optional<ConcreteBMICDevice> m_first;
};

TEST_F(SavedDuringARun, EverySaveShowsTheWholeMachine)
{
    setRebuildPriority(70);
    ASSERT_THAT(saved.back(), HasSubstr(R"("disk": "sdb")"));

    // The host settles a clash of names by renaming the later disk, and no command reaches its controller.
    machine().controllers[0].logicalDrives[0].host.name = "sdb";
    ASSERT_TRUE(server().listDirectory("/sys/block"));
    setRebuildPriority(72);

    EXPECT_EQ(saved, whole);
    EXPECT_THAT(saved.back(), HasSubstr(R"("rebuildPriority": 72)"));
    EXPECT_THAT(saved.back(), HasSubstr(R"("disk": "sda")"));
}

} // namespace
