// What every report shares: its root, the keys by which it refers to devices, the structures made from attributes, and
// the rule by which a dump learns whether the controller has extended drive maps.

#include "operations/diagnostics/controller/extended_drivemap_filter.h"
#include "operations/diagnostics/controller/structure_dumps.h"
#include "operations/diagnostics/dump/association.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using namespace Operations;

namespace {

struct ReportFrame : LibraryTest {
    void startWith(unsigned maxPhysicalDrives = 128)
    {
        start(R"({"controllers": [{"slot": 1, "maxPhysicalDrives": )" + std::to_string(maxPhysicalDrives) +
              R"(, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 10000000}]}],
                  "adapters": [{"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "serial": "SAS1"}]}]})");
    }
};

TEST_F(ReportFrame, TheRootNamesTheDeviceAndSeesWhatIsAddedLater)
{
    startWith();
    const auto result = perform(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
    const Report root(result);

    EXPECT_THAT(result, Succeeds());
    EXPECT_EQ(root.entry(ATTR_NAME_TYPE).toString(), ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    EXPECT_EQ(root(ATTR_NAME_ASSOCIATION), "{UNIQUE_ID=" + controller().GetUniqueId() + "}");
    EXPECT_EQ(root.child(0)(ATTR_NAME_NAME), "IDENTIFY_CONTROLLER");

    // The operation takes no arguments and is always offered.
    EXPECT_FALSE(capability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO)->HasChildren());
    EXPECT_THAT(availability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO), IsAvailable());
}

TEST_F(ReportFrame, KeysReferToDevicesByTheirNumbersOfSixteenBits)
{
    startWith();
    const AssociationKey volume = associationByLogicalDriveNumber(3);
    EXPECT_EQ(volume.size(), 2U);
    EXPECT_EQ(volume.valueOr(ATTR_NAME_TYPE).toString(), ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    EXPECT_TRUE(volume.valueOr(ATTR_NAME_DRIVE_NUMBER) == Core::AttributeValue(std::uint16_t{3}));
    EXPECT_TRUE(associationByDeviceNumber(7).valueOr(ATTR_NAME_DEVICE_NUMBER) ==
                Core::AttributeValue(std::uint16_t{7}));

    Schema::PhysicalDrive& drive = physicalDrive(0);
    const struct {
        const char* drivesPerPort; // Null for none.
        std::uint16_t address;
        std::uint16_t deviceNumber;
    } cases[] = {
        {"8", 13, 14}, {"8", 7, 8}, {"8", 6, 6}, {nullptr, 13, 13}, {"none", 13, 6}, {"65535", 14, 65534},
    };
    for (const auto& row : cases) {
        controller().RemoveAttribute(ATTR_NAME_DRIVES_PER_PORT);
        if (row.drivesPerPort)
            controller().SetAttribute(ATTR_NAME_DRIVES_PER_PORT, row.drivesPerPort);
        EXPECT_EQ(deviceNumberFromBusTarget(row.address, drive), row.deviceNumber) << row.address;
        EXPECT_TRUE(associationByBusTarget(row.address, drive) == associationByDeviceNumber(row.deviceNumber));
    }

    // Behind a plain adapter there is no controller to ask.
    controller().SetAttribute(ATTR_NAME_DRIVES_PER_PORT, "8");
    auto& disk = deviceWith<Schema::NonKorvanePhysicalDrive>({{ATTR_NAME_SERIAL_NUMBER, "SAS1"}});
    EXPECT_EQ(deviceNumberFromBusTarget(13, disk), 13);
}

TEST_F(ReportFrame, TheBoardPowerIsAStructureEvenWithoutItsAttribute)
{
    startWith();
    const auto boardPower = [&] {
        const Diagnostics::Node parent;
        Diagnostics::dumpTotalBoardPower(controller(), parent);
        return Report(parent.composite()).child(0);
    };

    controller().RemoveAttribute(ATTR_NAME_POWER_CONSUMPTION);
    EXPECT_EQ(boardPower().text(), "STRUCTURE NAME=TOTAL_BOARD_POWER");
    EXPECT_EQ(boardPower().childCount(), 0U);

    controller().SetAttribute(ATTR_NAME_POWER_CONSUMPTION, "25");
    EXPECT_EQ(boardPower().lines(), Lines{"MEMBER NAME=PowerConsumption SIZE=2 TYPE=char [] VALUE=25"});

    // No report of a controller has it.
    EXPECT_FALSE(Report(perform(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO))["TOTAL_BOARD_POWER"].exists());
}

TEST_F(ReportFrame, ExtendedDriveMapsAreFoundAtOrBelowTheDevice)
{
    for (const unsigned maxPhysicalDrives : {128U, 129U}) {
        startWith(maxPhysicalDrives);
        const bool extended = maxPhysicalDrives > 128;
        const Core::FilterReturn atController = FilterExtendedDrivemapController().Apply(controller());

        EXPECT_EQ(static_cast<bool>(atController), extended);
        EXPECT_EQ(atController.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON),
                  extended ? "" : ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED);
        EXPECT_EQ(static_cast<bool>(FilterExtendedDrivemapController().Apply(root())), extended);
        EXPECT_FALSE(FilterExtendedDrivemapController().Apply(physicalDrive(0)));
    }
}

// Every member that a decoding names is looked up in the dictionary, and a name that it lacks trips an assertion; each
// table is applied whole whenever its structure is read. So reporting on every device, for each family and on small
// and large controllers, walks all tables.
TEST_F(ReportFrame, EveryTableNamesOnlyMembersOfTheDictionary)
{
    constexpr const char* kTypes[] = {
        ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
        ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
        ATTR_VALUE_TYPE_HBA,
        ATTR_VALUE_TYPE_ARRAY,
        ATTR_VALUE_TYPE_LOGICAL_DRIVE,
        ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
        ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE,
        ATTR_VALUE_TYPE_TAPE_DRIVE,
        ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
        ATTR_VALUE_TYPE_DRIVE_CAGE,
        ATTR_VALUE_TYPE_SEP,
        ATTR_VALUE_TYPE_EXPANDER,
    };
    for (const char* model : {"ISKARNE", "NESKOR", "QUELMAR"}) {
        for (const char* limits : {R"("maxLogicalDrives": 32, "maxPhysicalDrives": 128)",
                                   R"("maxLogicalDrives": 64, "maxPhysicalDrives": 256)"}) {
            start(R"({"controllers": [{"slot": 1, "model": ")" + std::string(model) + R"(", )" + limits + R"(,
                "enclosures": [{"port": "1I", "box": 1}, {"port": "1E", "box": 1}],
                "drives": [
                  {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200},
                  {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200},
                  {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200, "interface": "SATASSD"},
                  {"kind": "sep", "port": "1E", "box": 1}, {"kind": "expander", "port": "1E", "box": 1},
                  {"kind": "tape", "port": "1E", "box": 1, "bay": 1},
                  {"kind": "externalController", "port": "1E", "box": 1}],
                "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1]},
                                  {"number": 2, "raid": "0", "dataDrives": [2]}]}],
              "adapters": [{"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000}]}]})");
            std::size_t reports = 0;
            for (const char* type : kTypes) {
                for (const Core::DevicePtr& device : Core::findDescendants(root(), type)) {
                    EXPECT_THAT(perform(*device, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO), Succeeds()) << type;
                    ++reports;
                }
            }
            EXPECT_GE(reports, std::size(kTypes)) << model;
        }
    }
}

} // namespace
