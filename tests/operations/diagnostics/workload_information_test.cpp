// How much a drive has worked, read from the drive itself.
#include "interface/vocabulary.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;

namespace {

constexpr std::uint8_t kReadLogExt = 0x2F;
constexpr const char* kWorked = R"("powerOnHours": 1000, "enduranceUsed": 1234, "blocksRead": 4294967297,
                                   "blocksWritten": 5,)";

struct WorkloadInformation : LibraryTest {
    /// Each drive's keys end with a comma.
    void startWith(const std::vector<std::string>& drives)
    {
        std::string list;
        for (std::size_t i = 0; i < drives.size(); ++i)
            list += std::string(i ? ", " : "") + "{" + drives[i] + R"("port": "1I", "box": 1, "bay": )" +
                    std::to_string(i + 1) + R"(, "blocks": 9000000})";
        start(R"({"controllers": [{"slot": 1, "drives": [)" + list + "]}]}");
        clearCommands();
    }

    Core::Device& readDrive(unsigned number)
    {
        Core::Device& drive = physicalDrive(number);
        EXPECT_THAT(perform(drive, OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO), Succeeds());
        return drive;
    }

    static void expectWorkload(const Core::Device& drive, const std::vector<std::pair<const char*, std::string>>& rows)
    {
        for (const auto& [name, text] : rows) {
            EXPECT_EQ(drive.HasAttribute(name), !text.empty()) << name;
            EXPECT_EQ(drive.GetValueFor(name), text) << name;
        }
    }
};

TEST_F(WorkloadInformation, TheVendorLogGivesEveryFigure)
{
    startWith({std::string(kWorked) + R"("interface": "SASSSD", "ratedWorkload": 7,)",
               std::string(kWorked) + R"("interface": "SATASSD", "ratedWorkload": 7, "deviceStatistics": true,)"});

    for (const unsigned number : {0U, 1U})
        expectWorkload(readDrive(number), {{ATTR_NAME_WLL_POWER_ON_HOURS, "1000"},
                                           {ATTR_NAME_WLL_SSD_UTILIZATION, "12.340000"},
                                           {ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "7"},
                                           {ATTR_NAME_WLL_TOTAL_LBA_READ, "4294967297"},
                                           {ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "5"}});
    EXPECT_EQ(commands(ata(kReadLogExt)).size(), 2U); // The directory, then the vendor log and not the statistics.
}

TEST_F(WorkloadInformation, ASataDiskWithoutTheVendorLogHasItsStatistics)
{
    const std::string disk = std::string(kWorked) + R"("interface": "SATA", "deviceStatistics": true,)";
    startWith({disk + R"("model": "XX ST3000NC002 ST3000DM001",)", disk + R"("model": "ST3000DM001",)", disk});

    const std::pair<unsigned, const char*> kRated[] = {{0, "180"}, {1, "55"}, {2, "0"}};
    for (const auto& [number, rated] : kRated)
        expectWorkload(readDrive(number), {{ATTR_NAME_WLL_POWER_ON_HOURS, "1000"},
                                           {ATTR_NAME_WLL_SSD_UTILIZATION, ""},
                                           {ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, rated},
                                           {ATTR_NAME_WLL_TOTAL_LBA_READ, "4294967297"},
                                           {ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "5"}});
}

TEST_F(WorkloadInformation, AFailedReadSetsNothing)
{
    startWith({std::string(kWorked) + R"("interface": "SATASSD", "deviceStatistics": true,)",
               std::string(kWorked) + R"("interface": "SAS",)"});
    fail(ata(kReadLogExt), nth(2)); // The vendor log; the statistics are not read in its place.
    expectWorkload(readDrive(0), {{ATTR_NAME_WLL_POWER_ON_HOURS, ""}, {ATTR_NAME_WLL_TOTAL_LBA_READ, ""}});
    EXPECT_EQ(commands(ata(kReadLogExt)).size(), 2U);

    // A spinning SAS disk does not list the page, and is not asked for it.
    expectWorkload(readDrive(1), {{ATTR_NAME_WLL_POWER_ON_HOURS, ""}});
    EXPECT_EQ(commands(scsi(0x4D)).size(), 1U);
}

TEST_F(WorkloadInformation, TheMakersFirmwareHasItsStatisticsWithoutADirectory)
{
    const std::string disk = std::string(kWorked) + R"("interface": "SATA", "deviceStatistics": true,)";
    startWith({disk + R"("firmware": "VX12",)", disk + R"("firmware": "XV12",)"});
    const auto isDirectory = [](const Sim::CommandRecord& command) { return command.cdb[8] == 0x00; };
    fail({.protocol = Sim::Protocol::Ata, .where = isDirectory}, kAlways);

    expectWorkload(readDrive(0), {{ATTR_NAME_WLL_POWER_ON_HOURS, "1000"}, {ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "5"}});
    expectWorkload(readDrive(1), {{ATTR_NAME_WLL_POWER_ON_HOURS, ""}});
    EXPECT_EQ(commands(ata(kReadLogExt)).size(), 3U);
}

TEST_F(WorkloadInformation, ADriveOutsideAControllerIsAskedTheSameWay)
{
    const struct {
        const char* driver;
        const char* interface;
        const char* utilization;
    } kAdapters[] = {{"mpt2sas", "SASSSD", "12.340000"}, {"ahci", "SATA", ""}};
    for (const auto& each : kAdapters) {
        start(R"({"adapters": [{"slot": 2, "driver": ")" + std::string(each.driver) + R"(", "drives": [{)" + kWorked +
              R"("interface": ")" + each.interface +
              R"(", "deviceStatistics": true, "port": "1I", "box": 1, "bay": 1, "blocks": 9000000}]}]})");
        Core::Device& drive = device<Schema::NonKorvanePhysicalDrive>();
        ASSERT_THAT(perform(drive, OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO), Succeeds()) << each.driver;
        expectWorkload(drive, {{ATTR_NAME_WLL_POWER_ON_HOURS, "1000"},
                               {ATTR_NAME_WLL_SSD_UTILIZATION, each.utilization},
                               {ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "0"},
                               {ATTR_NAME_WLL_TOTAL_LBA_READ, "4294967297"},
                               {ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "5"}});
    }
}

} // namespace
