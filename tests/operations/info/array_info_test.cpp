#include "operations/info/array/extent_layout.h"
#include "tests/operations/info/volume_fixture.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using namespace Testing;

namespace {

struct ArrayInfo : VolumeInfoTest {};

constexpr const char* kTwoVolumes = R"(
    {"number":1,"raid":"5","dataDrives":[0,1,2],"spareDrives":[3],"blocks":16320,"offset":0,"blocksPerDrive":10000,
     "config":{"alignment":3}},
    {"number":2,"raid":"5","dataDrives":[0,1,2],"spareDrives":[3],"blocks":32640,"offset":10000,"blocksPerDrive":20000,
     "config":{"alignment":3}})";

TEST_F(ArrayInfo, FreeSpaceIsWhatLiesBehindTheLastLogicalDrive)
{
    startWith(kTwoVolumes);
    answer(bmic(kIdentifyDrive), FIELD_OF(PHYSICAL_DRIVE_STATUS, bLogicalBlocksPerPhysicalBlock), 3);
    reenumerate();

    expectAttributes(array(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
                               {ATTR_NAME_ARRAY_LABEL, "A"},
                               {ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_DATA},
                               {ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "1000000"},
                               {ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "2048"},
                               {ATTR_NAME_ALIGNMENT_SIZE, "4096"},
                               {ATTR_NAME_NEXT_DATA_OFFSET, "30000"},
                               {ATTR_NAME_FREE_BLOCKS, "2903856"}, // 1451928 KB
                               {ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "1"},
                               {ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "8192"},
                               {ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE},
                               {ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT},
                               {ATTR_NAME_ARRAY_HAS_GAPS, ""},
                               {ATTR_NAME_IS_ARRAY_TRANSFORMING, ""}});
}

TEST_F(ArrayInfo, AnAlignmentBelowOneBlockCountsAsOneBlock)
{
    startWith(kTwoVolumes);
    answer(bmic(kIdentifyDrive), FIELD_OF(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize), 4096);
    answer(bmic(kSenseConfiguration), FIELD_OF(LOGICAL_DRIVE_CONFIG, wBlockSize), 4096);
    answer(bmic(kSenseConfiguration), FIELD_OF(LOGICAL_DRIVE_CONFIG, bLogicalDriveAlignment), 0);
    array().Refresh();
    logicalDrive(1).Refresh();

    expectAttributes(array(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}, {ATTR_NAME_FREE_BLOCKS, "2903856"}});
    EXPECT_THAT(logicalDrive(1), Has(ATTR_NAME_ALIGNMENT_SIZE, "4096"));
}

TEST_F(ArrayInfo, TheSmallestDriveGivesTheSizeAndTheLastTheAlignment)
{
    startWith(kTwoVolumes);
    answer(bmicForDrive(kIdentifyDrive, 0), FIELD_OF(PHYSICAL_DRIVE_STATUS, bLogicalBlocksPerPhysicalBlock), 3);
    answer(bmicForDrive(kIdentifyDrive, 1), FIELD_OF(PHYSICAL_DRIVE_STATUS, dwTotalBlocks), 900);
    answer(bmicForDrive(kIdentifyDrive, 1), FIELD_OF(PHYSICAL_DRIVE_STATUS, dwReservedBlocks), 1000);
    answer(bmicForDrive(kIdentifyDrive, 2), FIELD_OF(PHYSICAL_DRIVE_STATUS, dwTotalBlocks), 900);
    array().Refresh();

    // More blocks are reserved than there are, which must not wrap around.
    expectAttributes(array(), {{ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "900"},
                               {ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "1000"},
                               {ATTR_NAME_ALIGNMENT_SIZE, "512"},
                               {ATTR_NAME_FREE_BLOCKS, "0"}});
}

TEST_F(ArrayInfo, AnArrayWithoutLogicalDrivesIsAllFree)
{
    startWith(kTwoVolumes);
    array().ClearLogicalDriveMapBit(0);
    array().ClearLogicalDriveMapBit(1);
    array().Refresh();

    expectAttributes(array(), {{ATTR_NAME_NEXT_DATA_OFFSET, "0"},
                               {ATTR_NAME_FREE_BLOCKS, std::to_string(3 * (1000000 - 2048))},
                               {ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, ""}});
}

TEST_F(ArrayInfo, AFailedSenseLeavesNoPlaceForANewLogicalDrive)
{
    for (const std::uint8_t opcode : {kSenseStatus, kSenseConfiguration}) {
        startWith(kTwoVolumes);
        fail(bmicForVolume(opcode, 1));
        EXPECT_THAT(perform(array(), OPERATION_READ_ARRAY_INFO), HasStatus(ATTR_VALUE_STATUS_FAILURE));
        expectAttributes(array(), {{ATTR_NAME_NEXT_DATA_OFFSET, ""}, {ATTR_NAME_FREE_BLOCKS, ""}});
    }
}

// An array holds logical drives of one type: those that told theirs tell it, and where none did, no type stands for it,
// so that nothing changes a cache as an array of data. A sense of the first logical drive's configuration fails in
// turn, until the reading keeps it without its type.
TEST_F(ArrayInfo, TheLogicalDrivesThatToldTheirTypeTellTheArrays)
{
    struct Case {
        const char* logicalDrives;
        const char* arrayType;
    };
    const Case cases[] = {
        {R"({"number":1,"dataDrives":[0,1],"sizeMiB":100,"config":{"property":4}})", ""},
        {R"({"number":1,"dataDrives":[0,1],"sizeMiB":100,"config":{"property":4}},
            {"number":2,"dataDrives":[0,1],"sizeMiB":100,"offset":204800,"config":{"property":4}})",
         ATTR_VALUE_ARRAY_TYPE_CACHE},
        {R"({"number":1,"dataDrives":[0,1],"sizeMiB":100},
            {"number":2,"dataDrives":[0,1],"sizeMiB":100,"offset":204800})",
         ATTR_VALUE_ARRAY_TYPE_DATA},
    };
    constexpr unsigned kSensesOfAReading = 12;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.logicalDrives);
        int untold = 0;
        for (unsigned n = 1; n <= kSensesOfAReading; ++n) {
            startFailing(row.logicalDrives, bmicForVolume(kSenseConfiguration, 0), n);
            const auto drives = all<Schema::LogicalDrive>();
            const bool isKeptUntold = std::ranges::any_of(drives, [](const auto& drive) {
                return drive->GetDriveNumber() == 0 && !drive->HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE);
            });
            if (!isKeptUntold)
                continue;
            ++untold;
            expectAttributes(array(), {{ATTR_NAME_ARRAY_TYPE, row.arrayType}});
            if (std::string_view(row.arrayType).empty()) {
                // Asked for an array of data, it says that it could not tell, not that it is of another type.
                EXPECT_THAT(availability(array(), OPERATION_WRITE_MANAGE_SPARE_DRIVE),
                            IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
                EXPECT_THAT(availability(logicalDrive(0), OPERATION_WRITE_REORDER_LOGICAL_DRIVE),
                            IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
            }
        }
        EXPECT_GT(untold, 0);
    }
}

TEST_F(ArrayInfo, TheWorstFindingIsTheStatus)
{
    startWith(kTwoVolumes);
    const auto expectStatus = [&](const char* status) {
        reenumerate();
        EXPECT_THAT(array(), Has(ATTR_NAME_STATUS, status));
    };

    answer(bmicForVolume(kSenseStatus, 0), FIELD_OF(LOGICAL_DRIVE_STATUS, bUnitStatus), 19);
    expectStatus(ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE);
    simController().devices.at(3).blocks -= 1;
    expectStatus(ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL);
    simController().logicalDrives.at(1).offset += 8;
    expectStatus(ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS);
    answer(bmicForVolume(kSenseStatus, 1), FIELD_OF(LOGICAL_DRIVE_STATUS, bUnitStatus), 15);
    expectStatus(ATTR_VALUE_STATUS_HAS_ERASING_DRIVE);
    answer(bmicForDrive(kIdentifyDrive, 0), FIELD_OF(PHYSICAL_DRIVE_STATUS, bDeviceFlags), 0);
    expectStatus(ATTR_VALUE_STATUS_FAILED);
    expectAttributes(array(), {{ATTR_NAME_FREE_BLOCKS, "0"}, {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS}});
    // A drive that did not answer may be sound: nothing is known, and nothing is free.
    fail(bmicForDrive(kIdentifyDrive, 0));
    expectStatus(ATTR_VALUE_STATUS_UNKNOWN);
    expectAttributes(array(), {{ATTR_NAME_FREE_BLOCKS, "0"}, {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS}});
}

TEST_F(ArrayInfo, AFailedDriveShowsInItselfItsLogicalDriveAndItsArray)
{
    startWith(kTwoVolumes);
    simController().devices.at(1).failed = true;
    reenumerate();

    EXPECT_THAT(physicalDrive(1), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(logicalDrive(0), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_INTERIM_RECOVERY));
    expectAttributes(array(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE},
                               {ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE}});
}

TEST_F(ArrayInfo, OnlyItsOwnDrivesCountAsFailedByPredictiveSpareRebuild)
{
    startWith(std::string(kTwoVolumes) + R"(,{"number":3,"dataDrives":[4]})",
              R"("parameters":{"driveConfigurationFlags":128},)");
    physicalDrive(4).SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
    array(0).Refresh();
    array(1).Refresh();

    EXPECT_TRUE(array(0).IsAttributeFalse(ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD));
    EXPECT_TRUE(array(1).IsAttributeTrue(ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD));
}

TEST_F(ArrayInfo, LabelsCountInLetters)
{
    startWith(kTwoVolumes);
    for (const auto& [number, label] :
         {std::pair{25, "Z"}, {26, "AA"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {65535, "CRXP"}}) {
        array().SetAttribute(ATTR_NAME_ARRAY_NUMBER, number);
        array().Refresh();
        EXPECT_THAT(array(), Has(ATTR_NAME_ARRAY_LABEL, label));
    }
}

TEST(ExtentLayout, AlignmentSlackIsNoGap)
{
    const struct {
        std::uint64_t secondOffset;
        bool gaps, unaligned;
        std::uint64_t next;
    } cases[] = {
        {100, false, true, 200},  // Packed, and off the array's alignment.
        {104, false, false, 208}, // The next multiple of 8 blocks.
        {108, true, true, 208},   {112, true, false, 216}, {96, true, false, 200}, // An overlap.
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.secondOffset);
        Operations::ExtentLayout layout(512, 4096);
        layout.add(0, row.secondOffset, 100, 3);
        layout.add(1, 0, 100, 3);

        EXPECT_EQ(layout.hasGaps(), row.gaps);
        EXPECT_EQ(layout.hasUnalignedDrives(), row.unaligned);
        EXPECT_EQ(layout.nextDataOffset(), row.next);
        EXPECT_EQ(layout.firstFreeBlock(), row.gaps ? row.next : 208);
        EXPECT_EQ(layout.lastDrive(), 0);
    }
}

struct SplitMirrorSet : VolumeInfoTest {
    void startSet(const std::string& more = "")
    {
        startWith(R"({"number":1,"dataDrives":[0],"sizeMiB":100,"config":{"signature":11,"otherSignature":22}},
                     {"number":2,"dataDrives":[1],"sizeMiB":100,"hidden":true,
                      "config":{"signature":22,"otherSignature":11,"property":2,"backupTimestamp":2114140741}})" +
                  more);
    }

    void expectTypes(unsigned number, const char* ofDrive, const char* ofArray)
    {
        EXPECT_THAT(logicalDrive(number), Has(ATTR_NAME_LOGICAL_DRIVE_TYPE, ofDrive));
        EXPECT_THAT(*logicalDrive(number).GetParent(), Has(ATTR_NAME_ARRAY_TYPE, ofArray));
    }

    void expectOrphan()
    {
        expectTypes(1, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                    ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN);
    }
};

TEST_F(SplitMirrorSet, BothHalvesAreRecognised)
{
    startSet();
    expectTypes(0, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY);
    expectTypes(1, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP,
                ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP);
    EXPECT_THAT(logicalDrive(1), Has(ATTR_NAME_BACKUP_TIMESTAMP, "2016-03-07 09:05"));
}

TEST_F(SplitMirrorSet, TheBackupOfAFailedOrDeletedPrimaryIsAnOrphan)
{
    startSet();
    simController().devices.at(0).failed = true;
    reenumerate();
    expectOrphan();

    startSet();
    simController().logicalDrives.erase(simController().logicalDrives.begin());
    reenumerate();
    expectOrphan();
}

TEST_F(SplitMirrorSet, AFurtherLogicalDriveOnOneHalfDissolvesTheSet)
{
    startSet(R"(,{"number":3,"dataDrives":[0],"sizeMiB":100})");
    expectTypes(0, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, ATTR_VALUE_ARRAY_TYPE_DATA);
    expectOrphan();
}

} // namespace
