#include "schema/drive/non_korvane_physical_drive.h"
#include "tests/operations/info/drive_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;

namespace {

const std::string kWorn = R"("powerOnHours": 1000, "enduranceUsed": 1250, "powerCycles": 77,)";
const Sim::CommandFilter kNvmeLog{.protocol = Sim::Protocol::Nvme, .opcode = 0x02};

struct ExtendedInfo : DriveTest {
    /// The keys end with a comma.
    void startOnAdapter(const std::string& driver, const std::string& driveKeys)
    {
        const std::string enclosure = driver == "mpt2sas" ? R"(, {"kind": "expander"}, {"kind": "sep"})" : "";
        start(R"({"adapters": [{"slot": 2, "driver": ")" + driver + R"(", "drives": [{)" + driveKeys +
              R"("port": "1I", "box": 1, "bay": 1, "blocks": 781250000})" + enclosure + "]}]}");
    }

    Core::Device& drive() { return device<Schema::NonKorvanePhysicalDrive>(); }
};

TEST_F(ExtendedInfo, ReadsTheLogPagesOfASasDrive)
{
    startOnAdapter("mpt2sas", kWorn + R"("interface": "SASSSD",)");
    expectAttributes(drive(), {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f 36 "},
                               {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
                               {ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
                               {ATTR_NAME_EXINFO_SSD_UTILIZATION, "12.500000"},
                               {ATTR_NAME_EXINFO_POWER_CYCLES, "77"},
                               {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "291"}});

    startOnAdapter("mpt2sas", kWorn + R"("interface": "SASSSD", "wornOut": true,)");
    expectAttributes(drive(),
                     {{ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE},
                      {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, ""}});
}

TEST_F(ExtendedInfo, ReadsTheWearLogOfASataDrive)
{
    startOnAdapter("ahci", kWorn + R"("interface": "SATASSD",)");
    expectAttributes(drive(), {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 b6 d0 "},
                               {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "291"},
                               {ATTR_NAME_EXINFO_POWER_CYCLES, ""}});

    startOnAdapter("ahci", R"("interface": "SATASSD",)");
    expectAttributes(drive(),
                     {{ATTR_NAME_EXINFO_SSD_UTILIZATION, "0.000000"}, {ATTR_NAME_EXINFO_HAS_56DAY_WARNING, ""}});

    fail({.protocol = Sim::Protocol::Ata, .where = [](const auto& command) { return command.cdb[8] == 0xB6; }}, kAlways,
         Sim::undelivered(EIO));
    EXPECT_THAT(perform(drive(), OPERATION_READ_EXTENDED_INFO), Succeeds());
    EXPECT_THAT(drive(), Has(ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_FALSE));
}

TEST_F(ExtendedInfo, BehindAControllerIsForSolidStateDrivesOnly)
{
    startWithDrive(kWorn + R"("interface": "SASSSD",)");
    EXPECT_THAT(perform(physicalDrive(), OPERATION_READ_EXTENDED_INFO), Succeeds());
    EXPECT_THAT(physicalDrive(), Has(ATTR_NAME_EXINFO_POWER_CYCLES, "77"));

    startWithDrive();
    EXPECT_THAT(availability(physicalDrive(), OPERATION_READ_EXTENDED_INFO),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

TEST_F(ExtendedInfo, ReadsTheHealthLogOfAnNvmeDrive)
{
    const std::pair<std::string, Texts> cases[] = {
        {R"("criticalWarnings": 4, "percentUsed": 100, "powerOnHours": 5000, "temperature": 37)",
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
          {ATTR_NAME_CURRENT_TEMPERATURE, "37"},
          {ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE},
          {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, ""}}},
        {R"("criticalWarnings": 16, "percentUsed": 100, "powerOnHours": 5000)",
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
          {ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
           ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE},
          {ATTR_NAME_EXINFO_SSD_UTILIZATION, "100"},
          {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "0"}}},
    };
    for (const auto& [health, expected] : cases) {
        SCOPED_TRACE(health);
        startOnAdapter("nvme", R"("interface": "NVME", "nvmeHealth": {)" + health + "},");
        expectAttributes(drive(), expected);
    }
}

TEST_F(ExtendedInfo, ZeroKelvinIsNoTemperature)
{
    startOnAdapter("nvme", R"("interface": "NVME", "nvmeHealth": {"temperature": 0},)");
    patch(kNvmeLog, 1, {0, 0});
    EXPECT_THAT(perform(drive(), OPERATION_READ_EXTENDED_INFO), Succeeds());
    EXPECT_FALSE(drive().HasAttribute(ATTR_NAME_CURRENT_TEMPERATURE));
}

TEST_F(ExtendedInfo, FallsBackOnScsiWhereNvmeCommandsDoNotGetThrough)
{
    startOnAdapter("mpt2sas", R"("interface": "SASSSD", "temperature": 41,)");
    drive().SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME);
    EXPECT_THAT(perform(drive(), OPERATION_READ_EXTENDED_INFO), Succeeds());
    expectAttributes(drive(), {{ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_FALSE},
                               {ATTR_NAME_CURRENT_TEMPERATURE, "41"}});
}

} // namespace
