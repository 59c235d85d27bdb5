// The diagnostic report on a storage enclosure.
#include "core/operation_registry.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/storage_enclosure.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;

namespace {

constexpr std::uint8_t kBusParameters = 0x65;

struct EnclosureReport : LibraryTest {
    void startWithProcessor(const std::string& model)
    {
        start(R"({"controllers": [{"slot": 1, "drives": [
            {"port": "2I", "box": 3, "bay": 1, "blocks": 10000000},
            {"port": "2I", "box": 3, "kind": "sep", "model": ")" +
              model + R"(", "components": {"versions": [["3.00"], [], [], [], [], [], ["1.20"]]}}]}]})");
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
            EnableOperationForDeviceType(type, OPERATION_DISCOVER_SEPS);
        reenumerate();
        clearCommands();
    }

    Report report()
    {
        const auto result = perform(device<Schema::StorageEnclosure>(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
        EXPECT_THAT(result, Succeeds());
        return Report(result);
    }
};

TEST_F(EnclosureReport, ShowsEachWayToTheBoxAndTheVersionsOfAKnownEnclosure)
{
    startWithProcessor("ORX70");
    const Report root = report();

    EXPECT_EQ(root(ATTR_NAME_TYPE), "TYPE_STORAGE_ENCLOSURE");
    EXPECT_THAT(root(ATTR_NAME_ASSOCIATION), testing::HasSubstr("UNIQUE_ID="));
    EXPECT_EQ(root.each(ATTR_NAME_NAME), (Lines{"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}));
    const auto sent = commands(bmic(kBusParameters));
    ASSERT_EQ(sent.size(), 1U);
    const auto& paths = device<Schema::StorageEnclosure>().GetPortBoxList();
    ASSERT_EQ(paths.size(), 1U);
    EXPECT_EQ(sent[0].cdb[4], paths[0].box); // The box, then the port.
    EXPECT_EQ(sent[0].cdb[5], paths[0].port);
    EXPECT_EQ(root.child(1).each(ATTR_NAME_NAME), (Lines{"SEP", "PowerSupply"}));
}

TEST_F(EnclosureReport, TheBoxOfAWayGoesBeforeItsPortOnTheWireAsInDiscovery)
{
    // The third box on the second internal port is reached as box 2 of port 1, whatever number it has itself.
    start(R"({"controllers": [{"slot": 1, "drives": [
        {"port": "2I", "box": 1, "bay": 1, "blocks": 10000000}, {"port": "2I", "box": 2, "bay": 1, "blocks": 10000000},
        {"port": "2I", "box": 3, "bay": 1, "blocks": 10000000}]}]})");
    auto& enclosure = deviceWith<Schema::StorageEnclosure>({{ATTR_NAME_BOX, "3"}});
    ASSERT_EQ(enclosure.GetPortBoxList(), (std::vector<Schema::PortBox>{{.port = 1, .box = 2}}));
    static_cast<void>(availability(enclosure, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    clearCommands();
    reenumerate();
    const auto discovered = commands(bmic(kBusParameters));
    clearCommands();

    EXPECT_THAT(perform(enclosure, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO), Succeeds());
    const auto sent = commands(bmic(kBusParameters));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].cdb[4], 2);
    EXPECT_EQ(sent[0].cdb[5], 1);
    EXPECT_THAT(discovered, testing::Contains(testing::Field(&Sim::CommandRecord::cdb, sent[0].cdb)));
}

TEST_F(EnclosureReport, AnEnclosureWhoseProcessorRefusesItsDescriptorsKeepsWhatItGotAndTheStatus)
{
    startWithProcessor("RELVANO_EXTERNAL");
    Sim::CommandFilter descriptors = scsi(0x1C);
    descriptors.where = [](const Sim::CommandRecord& command) { return command.cdb.at(2) == 0x07; };
    fail(descriptors);
    const Report root = report();

    EXPECT_EQ(root.each(ATTR_NAME_NAME),
              (Lines{"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS", "SUBCOMPONENT_VERSIONS"}));
    EXPECT_EQ(root.child(1).each(ATTR_NAME_NAME), Lines{"SEP"});
    EXPECT_TRUE(root.child(2)["bSenseKey"].exists());
}

TEST_F(EnclosureReport, AnotherEnclosureHasNoVersionsAndAFailedCommandLeavesItsStatus)
{
    startWithProcessor("GENERIC SEP");
    fail(bmic(kBusParameters));
    const Report root = report();

    ASSERT_EQ(root.childCount(), 1U);
    EXPECT_TRUE(root.child(0)["bSenseKey"].exists());
}

} // namespace
