#include "schema/capability_mask.h"
#include "tests/operations/info/volume_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;

namespace {

constexpr const char* kRaid6 = R"({"number":1,"raid":"6","dataDrives":[0,1,2,3],"blocks":16320,"stripBlocks":128})";
constexpr const char* kCachePair = R"({"number":1,"dataDrives":[0]},
    {"number":2,"dataDrives":[1],"config":{"property":4},
     "ssdCache":{"primary":1,"writePolicy":3,"dirtyLines":100,"startingDirtyLines":400}})";
constexpr const char* kSmallController = R"("maxLogicalDrives":32,"maxPhysicalDrives":128,)";

struct LogicalDriveInfo : VolumeInfoTest {
    void answerStatus(PayloadField member, std::uint64_t value) { answer(bmic(kSenseStatus), member, value); }

    void expectAfterRefresh(const Expected& expected, unsigned number = 0)
    {
        logicalDrive(number).Refresh();
        expectAttributes(logicalDrive(number), expected);
    }

    /// A RAID 6 drive in that status, with 250 blocks left and drive 2 replaced.
    void startWorking(unsigned status, std::uint32_t blocksPerDrive = 1000, const std::string& controllerKeys = "")
    {
        startWith(Common::format(R"({"number":1,"raid":"6","dataDrives":[0,1,2,3],"blocks":2000,"status":%u,
                                     "progress":{"blocksLeft":250,"replacementDrives":[2]}})",
                                 status),
                  controllerKeys);
        answer(bmic(kSenseConfiguration), FIELD_OF(LOGICAL_DRIVE_CONFIG, dwBlocksPerDrive), blocksPerDrive);
        reenumerate();
    }
};

TEST_F(LogicalDriveInfo, APlainDriveCarriesWhatACaptureNeeds)
{
    startWith(kRaid6);
    expectAttributes(logicalDrive(),
                     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
                      {ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
                      {ATTR_NAME_RAID, ATTR_VALUE_RAID_6},
                      {ATTR_NAME_STRIPE_SIZE, "128"},
                      {ATTR_NAME_USEABLE_BLOCKS, "16320"},
                      {ATTR_NAME_BLOCKS_PER_DRIVE, "8192"},
                      {ATTR_NAME_TOTAL_BLOCKS, "32768"},
                      {ATTR_NAME_SECTORS, "32"},
                      {ATTR_NAME_CYLINDERS, "2"},
                      {ATTR_NAME_DATA_OFFSET, "0"},
                      {ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, "2"},
                      {ATTR_NAME_PARITY_SHIFT, ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES},
                      {ATTR_NAME_PARITY_INITIALIZATION_STATUS, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED},
                      {ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
                      {ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE},
                      {ATTR_NAME_PARITY_GROUP_COUNT, ""},
                      {ATTR_NAME_BOOT_TARGET, ""},
                      {ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, ""},
                      {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ""}});
}

TEST_F(LogicalDriveInfo, TheFullStripeLeavesOutParityButNotCopies)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"("raid":"1","dataDrives":[0,1])", "256"},
        {R"("raid":"1ADM","dataDrives":[0,1,2])", "384"},
        {R"("raid":"5","dataDrives":[0,1,2,3])", "384"},
        {R"("raid":"6","dataDrives":[0,1,2,3,4,5])", "512"},
        {R"("raid":"50","parityGroups":2,"dataDrives":[0,1,2,3,4,5])", "256"},
        {R"("raid":"60","parityGroups":2,"dataDrives":[0,1,2,3,4,5,6,7])", "256"},
    };
    for (const auto& [layout, fullStripe] : cases) {
        startWith(Common::format(R"({"number":1,"stripBlocks":128,%s})", layout));
        EXPECT_THAT(logicalDrive(), Has(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, fullStripe)) << layout;
    }

    for (const unsigned limit : {255, 256}) {
        controller().SetAttribute(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, limit);
        const char* tooLarge = ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM;
        expectAfterRefresh({{tooLarge, Core::flagValue(tooLarge, limit == 255)}});
    }

    answer(bmic(kSenseConfiguration), FIELD_OF(LOGICAL_DRIVE_CONFIG, bNumberOfParityGroups), 0);
    expectAfterRefresh({{ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, "0"}});
}

TEST_F(LogicalDriveInfo, TheLabelIsMadePrintable)
{
    startWith(kRaid6);
    constexpr std::size_t kLabel = offsetof(IDENTIFY_LOGICAL_DRIVE, sVolumeLabel);
    patch(bmic(kIdentifyVolume), kLabel, {'A', 0, 'B', ' ', 0x80});
    expectAfterRefresh({{ATTR_NAME_LOGICAL_DRIVE_NAME, "A B "}});

    patch(bmic(kIdentifyVolume), kLabel + 63, {0xFF});
    expectAfterRefresh({{ATTR_NAME_LOGICAL_DRIVE_NAME, "A B" + std::string(61, ' ')}});
}

TEST_F(LogicalDriveInfo, TheIdentifierMakesTheBootTarget)
{
    const std::string identifier = "600508B1001C00112233445566778899";
    startWith(R"({"number":1,"dataDrives":[0],"identifier":")" + identifier + "\"}",
              R"("parameters":{"secondaryBootVolume":")" + identifier + "\"},");
    const Expected found = {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier},
                            {ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE}};
    expectAttributes(logicalDrive(), found);

    patch(bmic(kIdentifyVolume), offsetof(IDENTIFY_LOGICAL_DRIVE, bPage83Identifier), Sim::Bytes(16));
    expectAfterRefresh(found);

    fail(scsi(0x12));
    controller().RemoveAttribute(ATTR_NAME_BOOT_VOLUME_SECONDARY);
    expectAfterRefresh({{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, ""}, {ATTR_NAME_BOOT_TARGET, ""}});
}

TEST_F(LogicalDriveInfo, OnlyTheConfigurationTheStatusAndTheCacheCanFailTheRead)
{
    for (const std::uint8_t opcode : {kSenseConfiguration, kSenseStatus, kIdentifyVolume, kSenseCache, kSenseSurface}) {
        startWith(kRaid6);
        fail(bmic(opcode));
        EXPECT_EQ(perform(logicalDrive(), OPERATION_READ_LOGICAL_DRIVE_INFO).IsSuccess(),
                  opcode != kSenseConfiguration && opcode != kSenseStatus && opcode != kSenseCache)
            << int{opcode};
    }

    // Without the cache's answer the configuration is still read, but not the status, which the read sends after it:
    // the drive keeps the status and encryption of the last read that answered, expanding and encrypted, and is
    // neither called healthy nor plaintext.
    startWorking(10);
    controller().SetFlag(ATTR_NAME_ENCRYPTION_ENABLED, true);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, bEncryptionFlags), 0x01);
    expectAfterRefresh({{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_EXPANDING},
                        {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON}});
    fail(bmic(kSenseCache));
    EXPECT_FALSE(perform(logicalDrive(), OPERATION_READ_LOGICAL_DRIVE_INFO).IsSuccess());
    expectAttributes(logicalDrive(), {{ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                                      {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_EXPANDING},
                                      {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON}});
}

TEST_F(LogicalDriveInfo, BothEndsOfACachePairNameEachOther)
{
    startWith(kCachePair);
    const Expected pair = {{ATTR_NAME_PRIMARY_LUN, "0"},
                           {ATTR_NAME_CACHE_LUN, "1"},
                           {ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK},
                           {ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED, ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK},
                           {ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, "0.750000"}};
    expectAttributes(logicalDrive(0), pair);
    expectAttributes(logicalDrive(1), pair);
    expectAttributes(logicalDrive(0),
                     {{ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN},
                      {ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE}});
    expectAttributes(logicalDrive(1), {{ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN},
                                       {ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
                                       {ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, ""}});
    EXPECT_THAT(array(1), Has(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE));

    // Once it is destroyed, only the primary unit still counts itself as paired.
    answer(bmic(kSenseCache), FIELD_OF(LU_CACHE_STATS, bCacheState), 16);
    expectAfterRefresh({{ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN}}, 0);
    expectAfterRefresh({{ATTR_NAME_CACHING_ASSOCIATION, ""}}, 1);
}

TEST_F(LogicalDriveInfo, WithoutSSDCachingOnlyPairedDrivesAreUnsupported)
{
    startWith(std::string(kCachePair) + R"(,{"number":3,"dataDrives":[2]})", R"("features":{"ssdCaching":false},)");
    EXPECT_THAT(logicalDrive(0), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER));
    EXPECT_THAT(logicalDrive(2), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
}

TEST_F(LogicalDriveInfo, TheControllerCacheIsOffForTheDrivesInItsMap)
{
    for (const std::string limits : {"", kSmallController}) {
        startWith(R"({"number":1,"dataDrives":[0],"config":{"unitFlags":8}},{"number":2,"dataDrives":[1]},
                     {"number":3,"dataDrives":[2]})",
                  limits + R"("cache":{"disabledFor":[1,2]},)");
        const char* accelerator = ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR;
        EXPECT_THAT(logicalDrive(0), Has(accelerator, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS));
        EXPECT_THAT(logicalDrive(1), Has(accelerator, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED));
        EXPECT_THAT(logicalDrive(2), Has(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED));
    }
}

TEST_F(LogicalDriveInfo, ProgressFollowsTheStatus)
{
    const struct {
        unsigned status;
        std::uint32_t blocksPerDrive;
        const char *rebuild, *faultTolerance, *expand, *parity;
    } cases[] = {
        {5, 1000, "75.000000", "87.500000", "", ""}, // recovering
        {5, 0, "0.000000", "50.000000", "", ""},     // without a total
        {5, 249, "0.000000", "50.000000", "", ""},   // with more left than the total
        {4, 1000, "0.000000", "", "", ""},           // ready for recovery
        {10, 1000, "", "", "87.500000", ""},         // expanding
        {23, 1000, "", "", "87.500000", ""},         // rekeying
        {12, 1000, "", "", "0.000000", ""},          // queued for expansion
        {18, 1000, "", "", "", "75.000000"},         // rapid parity initialization
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status);
        startWorking(row.status, row.blocksPerDrive);
        expectAttributes(logicalDrive(), {{ATTR_NAME_REBUILD_PERCENT_COMPLETE, row.rebuild},
                                          {ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, *row.rebuild ? "250" : ""},
                                          {ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, row.faultTolerance},
                                          {ATTR_NAME_EXPAND_PERCENT_COMPLETE, row.expand},
                                          {ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, *row.expand ? "250" : ""},
                                          {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, row.parity}});
    }
}

TEST_F(LogicalDriveInfo, ARebuildMarksItsPhysicalDrives)
{
    for (const char* limits : {"", kSmallController}) {
        startWith(R"({"number":1,"raid":"6","dataDrives":[0,1,2,3],"status":5,
                      "progress":{"blocksLeft":5000000000,"replacementDrives":[2,1]}})",
                  limits);
        expectAfterRefresh({{ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "5000000000"}});
        EXPECT_THAT(physicalDrive(0), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
        EXPECT_THAT(physicalDrive(1), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILD_WAIT));
        EXPECT_THAT(physicalDrive(2), Has(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING));
    }
}

TEST_F(LogicalDriveInfo, SeveralDrivesRebuildAtOnceByTheirPercentages)
{
    startWith(kRaid6);
    constexpr std::size_t kPercentages = offsetof(LOGICAL_DRIVE_STATUS, reserved1);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, bUnitStatus), 5);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, wOffsetToDriveRebuildPercentage), kPercentages);
    patch(bmic(kSenseStatus), kPercentages, {0, 1, 99, 100});
    logicalDrive().Refresh();

    for (const unsigned number : {0, 1, 2, 3})
        EXPECT_EQ(physicalDrive(number).HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING),
                  number == 1 || number == 2)
            << number;
}

TEST_F(LogicalDriveInfo, APollFollowsARebuildToItsEnd)
{
    startWorking(5);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, dwBlocksLeftToRecover), 100);
    const Expected progress = {{ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "100"},
                               {ATTR_NAME_REBUILD_PERCENT_COMPLETE, "90.000000"},
                               {ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "95.000000"}};
    expectAttributes(perform(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO), progress);
    expectAttributes(logicalDrive(), progress);

    simController().logicalDrives.at(0).status = 0;
    EXPECT_THAT(perform(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO), Succeeds());
    expectAttributes(logicalDrive(),
                     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}, {ATTR_NAME_REBUILD_PERCENT_COMPLETE, ""}});
    EXPECT_THAT(availability(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

TEST_F(LogicalDriveInfo, APollPublishesOnlyWhatItKnows)
{
    startWorking(5, 0);
    expectAttributes(perform(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO),
                     {{ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "250"}, {ATTR_NAME_REBUILD_PERCENT_COMPLETE, ""}});

    startWorking(12);
    expectAttributes(perform(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO),
                     {{ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, ""}, {ATTR_NAME_EXPAND_PERCENT_COMPLETE, "0.000000"}});

    startWorking(10);
    fail(bmic(kSenseStatus));
    EXPECT_THAT(perform(logicalDrive(), OPERATION_READ_EXPAND_REBUILD_INFO), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    expectAttributes(logicalDrive(),
                     {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_EXPANDING}, {ATTR_NAME_EXPAND_PERCENT_COMPLETE, ""}});
}

TEST_F(LogicalDriveInfo, KeyOperationsShowOnAnEncryptedDataVolumeOnly)
{
    startWith(kCachePair);
    controller().SetFlag(ATTR_NAME_ENCRYPTION_ENABLED, true);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, bEncryptionFlags), 0x09);
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, bAdditionalEncryptionFlags), 0x0D);

    expectAfterRefresh(
        {{ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE},
         {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE},
         {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
          ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS}});
    expectAfterRefresh({{ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON},
                        {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, ""}},
                       1);
}

// Only a drive that is encrypted, on the I/O bypass path, of a controller that cannot encrypt there, warns. The
// firmware says so in bit 3 of the encryption byte of its features; the drive's encryption is that of the last read.
TEST_F(LogicalDriveInfo, AnEncryptedDriveOnTheBypassPathWarnsWhereTheControllerCannotEncryptThere)
{
    const struct {
        const char* name;
        const char* drive;
        bool controllerEncryptsThere;
        bool warns;
    } kCases[] = {
        {"warns", R"("config":{"unitFlags":8},"encryption":{"encrypted":true})", false, true},
        {"encrypts there", R"("config":{"unitFlags":8},"encryption":{"encrypted":true})", true, false},
        {"off the path", R"("encryption":{"encrypted":true})", false, false},
        {"plain", R"("config":{"unitFlags":8})", false, false},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.name);
        startWith(R"({"number":1,"dataDrives":[0],)" + std::string(each.drive) + "}",
                  Common::format(R"("encryption":{"enabled":true},"features":{"encryptedIoBypass":%s},)",
                                 each.controllerEncryptsThere ? "true" : "false"));
        EXPECT_THAT(controller(),
                    Has(ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED,
                        each.controllerEncryptsThere ? ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED_TRUE
                                                     : ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED_FALSE));
        expectAfterRefresh({{ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_WARNING,
                             each.warns ? ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_WARNING_TRUE : ""}});
    }
}

TEST_F(LogicalDriveInfo, EachGroupOfSpareFlagsHasItsOwnSwitch)
{
    startWith(kRaid6, R"("parameters":{"driveConfigurationFlags":128},)");
    answerStatus(FIELD_OF(LOGICAL_DRIVE_STATUS, bSpareStatus), 0x41);
    expectAfterRefresh({{ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE,
                         ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE_TRUE},
                        {ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, ""}});

    Schema::capabilityMask().m_EnableExperimental = true;
    expectAfterRefresh({{ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, ATTR_VALUE_VOLUME_SPARE_STATUS_DESIGNATED_TRUE},
                        {ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED, ATTR_VALUE_VOLUME_SPARE_STATUS_ACTIVATED_FALSE}});
}

TEST_F(LogicalDriveInfo, TheEraseWordGivesStatusPatternAndPercentage)
{
    const struct {
        unsigned word;
        const char *limits, *status, *pattern, *percent;
    } cases[] = {
        {0x3202, "", ATTR_VALUE_ERASE_STATUS_ERASING, ATTR_VALUE_ERASE_PATTERN_1, "50"},
        {0x00E1, "", ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_ERASE_PATTERN_2, "0"},
        {0x6403, "", ATTR_VALUE_ERASE_STATUS_COMPLETED, "", ""},
        {0x3206, "", ATTR_VALUE_ERASE_STATUS_ERASING, "", ""},
        {0x3202, kSmallController, "", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.word);
        startWith(Common::format(R"({"number":1,"dataDrives":[0],"eraseWord":%u})", row.word), row.limits);
        expectAttributes(logicalDrive(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
                                          {ATTR_NAME_ERASE_STATUS, row.status},
                                          {ATTR_NAME_ERASE_PATTERN, row.pattern},
                                          {ATTR_NAME_ERASE_PERCENT_COMPLETE, row.percent}});
    }
}

TEST_F(LogicalDriveInfo, TheSurfaceFlagsGiveTheParityInitialization)
{
    const struct {
        unsigned flags;
        const char *status, *percentage, *error;
    } cases[] = {
        {0x30, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, "40",
         ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES},
        {0x11, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, "",
         ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS},
        {0x04, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED, "", ""},
        {0x81, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, "", ""},
        {0x85, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED, "", ""},
        {0x87, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED, "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.flags);
        startWith(Common::format(R"({"number":1,"raid":"5","dataDrives":[0,1,2],
                                     "surface":{"flags":%u,"percentInitialized":40,"passCount":7}})",
                                 row.flags));
        expectAttributes(logicalDrive(), {{ATTR_NAME_PARITY_INITIALIZATION_STATUS, row.status},
                                          {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, row.percentage},
                                          {ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, row.error},
                                          {ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, "7"}});
    }

    // Flags that lie outside the answer are not zeros, which would say "in progress".
    answer(bmic(kSenseSurface), FIELD_OF(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus), 0xFFFFFF00);
    expectAfterRefresh({{ATTR_NAME_PARITY_INITIALIZATION_STATUS, ""}, {ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, "7"}});
}

TEST_F(LogicalDriveInfo, SenselessAnswersDoNoHarm)
{
    const struct {
        std::size_t intactBytes;
        std::uint8_t fill;
    } damages[] = {{0, 0x00}, {0, 0xFF}, {1, 0xFF}, {20, 0x00}};

    for (const std::uint8_t opcode : {kIdentifyVolume, kSenseStatus, kIdentifyDrive, kSenseConfiguration, kSenseSurface,
                                      kSenseCache, kSenseErase}) {
        startWith(std::string(kCachePair) + R"(,{"number":3,"raid":"5","dataDrives":[2,3,4],"status":5},
                                                {"number":4,"dataDrives":[5],"eraseWord":2})");
        for (const auto& damage : damages) {
            clearFaults();
            server().inject({.filter = bmic(opcode), .afterwards = [damage](Sim::Request& request, Sim::Outcome&) {
                                 std::ranges::fill(request.data.subspan(damage.intactBytes), damage.fill);
                                 request.answered = request.data.size();
                             }});
            for (unsigned number = 0; number < 4; ++number) {
                EXPECT_THAT(perform(array(number), OPERATION_READ_ARRAY_INFO), Succeeds());
                EXPECT_THAT(perform(logicalDrive(number), OPERATION_READ_LOGICAL_DRIVE_INFO), Succeeds());
            }
        }
    }
}

} // namespace
