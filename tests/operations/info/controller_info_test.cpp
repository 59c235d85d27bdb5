#include "commands/payloads/cache.h"
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/subsystem.h"
#include "core/capability.h"
#include "interface/more/controller_info.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"
#include "schema/drive/physical_drive.h"
#include "sim/firmware/request.h"
#include "tests/support/library.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kIdentify = 0x11;
constexpr std::uint8_t kEncryption = 0x1E;
constexpr std::uint8_t kVolumeConfiguration = 0x50;
constexpr std::uint8_t kParameters = 0x64;
constexpr std::uint8_t kSubsystem = 0x66;
constexpr std::uint8_t kSurface = 0x70;
constexpr std::uint8_t kMonitoring = 0x72;
constexpr std::uint8_t kCache = 0xC1;

constexpr std::size_t kEncryptionStatus = offsetof(IDENTIFY_CONTROLLER, dwEncryptionStatus);
constexpr char kAbsent[] = "(absent)";
constexpr char kFourDrives[] = R"("drives": [
    {"port": "1I", "box": 1, "bay": 1, "blocks": 1048576000}, {"port": "1I", "box": 1, "bay": 2, "blocks": 1048576000},
    {"port": "1I", "box": 1, "bay": 3, "blocks": 1048576000}, {"port": "1I", "box": 1, "bay": 4, "blocks": 1048576000}])";
constexpr char kOneVolume[] =
    R"("logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "spareDrives": [2]}])";

using Expected = std::vector<std::pair<const char*, std::string>>;

/// A controller, by its keys in the machine file, and what it must read as.
struct Case {
    std::string keys;
    Expected expected;
};

Sim::CommandFilter cacheCommand(std::uint8_t index)
{
    Sim::CommandFilter filter = bmic(kCache);
    filter.where = [index](const Sim::CommandRecord& command) { return command.cdb[1] == index; };
    return filter;
}

Sim::CommandFilter encryptionPage(std::uint8_t page)
{
    Sim::CommandFilter filter = bmic(kEncryption);
    filter.where = [page](const Sim::CommandRecord& command) { return command.cdb[5] == page; };
    return filter;
}

struct ControllerInfo : LibraryTest {
    void startWith(const std::string& keys = "")
    {
        start(R"({"controllers": [{"slot": 1, )" + std::string(kFourDrives) + (keys.empty() ? "" : ", " + keys) +
              "}]}");
    }

    Core::OperationReturn read()
    {
        clearCommands();
        return perform(controller(), OPERATION_READ_ARRAY_CONTROLLER_INFO);
    }

    void expect(const Expected& expected)
    {
        for (const auto& [name, value] : expected)
            EXPECT_EQ(controller().HasAttribute(name) ? controller().GetValueFor(name) : kAbsent, value) << name;
    }

    void expectFlags(bool value, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EXPECT_EQ(controller().GetValueFor(name), Core::flagValue(name, value));
    }

    void expectEach(const std::vector<Case>& cases)
    {
        for (const Case& each : cases) {
            SCOPED_TRACE(each.keys);
            startWith(each.keys);
            expect(each.expected);
        }
    }

    std::vector<int> encryptionPagesSensed()
    {
        std::vector<int> pages;
        for (const Sim::CommandRecord& command : commands(bmic(kEncryption)))
            pages.push_back(command.cdb[5]);
        return pages;
    }

    Core::CapabilityPtr raidLevels()
    {
        return capability(controller(), OPERATION_READ_ARRAY_CONTROLLER_INFO)->findClass(ATTR_NAME_RAID);
    }
};

TEST_F(ControllerInfo, DefaultControllerIsHealthyAndCapable)
{
    startWith();

    expect({
        {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
        {ATTR_NAME_CONTROLLER_STATE, kAbsent},
        {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL},
        {ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_KORVANE},
        {ATTR_NAME_MARKETING_NAME, "Korvane Q603"},
        {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_KORVANE},
        {ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK},
        {ATTR_NAME_PHYSICAL_DRIVE_COUNT, "4"},
        {ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"},
        {ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "65536"},
        {ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_OK},
        {ATTR_NAME_CACHE_STATE, kAbsent},
        {ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK},
        {ATTR_NAME_CACHE_SIZE_TOTAL, "2097152"},
        {ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_10_90"},
        {ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "131072"},
        {ATTR_NAME_BOOT_VOLUME_PRIMARY, std::string(32, '0')},
        {ATTR_NAME_POWER_MODE_OPERATIONAL, ATTR_VALUE_POWER_MODE_PERFORMANT},
        {ATTR_NAME_POWER_MODE_WARNING_REBOOT, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED},
        {ATTR_NAME_PCIE_GEN, ATTR_VALUE_PCIE_GEN_GEN3},
        {ATTR_NAME_CONTROLLER_TEMPERATURE, "45"},
    });
    expectFlags(true, {ATTR_NAME_CACHE_BOARD_PRESENT, ATTR_NAME_BOOT_VOLUME_SUPPORTED, ATTR_NAME_ACE_ENABLED,
                       ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED, ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED,
                       ATTR_NAME_ENCRYPTION_SUPPORTED, ATTR_NAME_BRENNIC_MODE_SUPPORTED, ATTR_NAME_POWER_MODE_SUPPORTED,
                       ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
                       ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED, ATTR_NAME_IO_BYPASS_SUPPORTED});
    expectFlags(false, {ATTR_NAME_CACHE_DISABLED, ATTR_NAME_HAS_SPLITCACHE, ATTR_NAME_ENCRYPTION_ENABLED,
                        ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_NAME_HBA_MODE_CHANGED});
    EXPECT_THAT(read(), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());
}

TEST_F(ControllerInfo, EachFeatureIsReadFromItsOwnBit)
{
    const std::pair<std::string, const char*> features[] = {
        {"raid5", ATTR_NAME_PARITY_RAID_SUPPORTED},
        {"raid6", ATTR_NAME_IS_ADG_SUPPORTED},
        {"raid50", ATTR_NAME_RAID_50_ENABLED},
        {"raid60", ATTR_NAME_RAID_60_ENABLED},
        {"tripleMirror", ATTR_NAME_NWAY_MIRRORING_ENABLED},
        {"transformation", ATTR_NAME_ACE_SUPPORTED},
        {"moveLogicalDrive", ATTR_NAME_MOVE_LUN_ENABLED},
        {"reorder", ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND},
        {"splitMirror", ATTR_NAME_SPLIT_MIRROR_ENABLED},
        {"rollback", ATTR_NAME_IS_ROLLBACK_SUPPORTED},
        {"roamingSpares", ATTR_NAME_ROAMING_SPARES_SUPPORTED},
        {"rapidParityInitialization", ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED},
        {"overprovisioning", ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED},
        {"cacheOperations", ATTR_NAME_CACHE_OPERATIONS_SUPPORTED},
        {"clearConfiguration", ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED},
        {"logicalDriveErase", ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED},
        {"controllerSanitize", ATTR_NAME_CONTROLLER_SKORVA_SUPPORTED},
        {"largePhysicalDrives", ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED},
    };
    for (const auto& [key, missing] : features) {
        SCOPED_TRACE(key);
        startWith(R"("features": {")" + key + R"(": false})");
        for (const auto& feature : features)
            expectFlags(feature.second != missing, {feature.second});
    }
}

TEST_F(ControllerInfo, FlagWordsThatOldFirmwareDoesNotFillCountAsZero)
{
    startWith(R"("features": {"laterFlags": false, "cacheOperations": false}, "hbaMode": true)");

    expectFlags(false, {ATTR_NAME_RAPID_REBUILD_SUPPORTED, ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
                        ATTR_NAME_BRENNIC_MODE_SUPPORTED, ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED});
    expectFlags(true, {ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, ATTR_NAME_HBA_MODE_ENABLED});
    expect({{ATTR_NAME_CONTROLLER_MODE, kAbsent},
            {ATTR_NAME_PENDING_CONTROLLER_MODE, kAbsent},
            {ATTR_NAME_NVRAM_CHECKSUM_STATUS, kAbsent},
            {ATTR_NAME_PREDICTIVE_SPARE_REBUILD, kAbsent}});
}

TEST_F(ControllerInfo, CapabilityMaskHidesFeaturesAndSparesTheirCommands)
{
    startWith();
    auto& mask = Schema::capabilityMask();
    mask.m_EncryptionSupport = mask.m_SanitizeSupport = mask.m_BrantelSupport = mask.m_FendrelSupport = false;

    EXPECT_THAT(read(), Succeeds());

    expectFlags(false, {ATTR_NAME_ENCRYPTION_SUPPORTED, ATTR_NAME_CONTROLLER_SKORVA_SUPPORTED,
                        ATTR_NAME_SSD_CACHING_SUPPORTED, ATTR_NAME_IO_BYPASS_SUPPORTED});
    EXPECT_THAT(opcodes(bmic(kEncryption)), IsEmpty());
    EXPECT_THAT(opcodes(cacheCommand(1)), IsEmpty());
}

TEST_F(ControllerInfo, ModelAndFirmwareVersionOverruleTheFlags)
{
    expectEach({
        {R"("model": "QUELMAR", "firmware": "2.04", "features": {"videoOnDemand": false})",
         {{ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_VESKARIN_204_FIRMWARE_NEEDS_UPGRADE},
          {ATTR_NAME_VOD_SUPPORTED, ATTR_VALUE_VOD_SUPPORTED_TRUE}}},
        {R"("model": "J34", "firmware": "2.04")",
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}, {ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_BRENNIC}}},
        {R"("model": "BEXOLA")", {{ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE}}},
        {R"("model": "MERRADO_LSI")",
         {{ATTR_NAME_SPLIT_MIRROR_SUPPORTED, Core::flagValue(ATTR_NAME_SPLIT_MIRROR_SUPPORTED, false)},
          {ATTR_NAME_MERRADO_HBA_FIRMWARE_REV, ""},
          {ATTR_NAME_CACHE_RATIO, kAbsent}}},
        {R"("model": "NESKOR")", {{ATTR_NAME_MNP_DELAY, kAbsent}, {ATTR_NAME_CONTROLLER_TEMPERATURE, kAbsent}}},
        {R"("model": "LOMBRAK", "firmware": "1.20")",
         {{ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "65535"},
          {ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE}}},
        // In single precision, 2.02 is a little less than in double precision.
        {R"("model": "LOMBRAK", "firmware": "2.02")",
         {{ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "131072"},
          {ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_FALSE}}},
    });
}

TEST_F(ControllerInfo, UnknownModelIsOnlyIdentified)
{
    startWith();
    controller().SetAttribute(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_GENERIC);

    EXPECT_THAT(read(), Succeeds());

    expect({{ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED},
            {ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER}});
    EXPECT_THAT(opcodes({.protocol = Sim::Protocol::Bmic}), ElementsAre(kIdentify));
}

TEST_F(ControllerInfo, ReadsRunningAndPendingModes)
{
    expectEach({
        {R"("hbaMode": true)",
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
          {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA},
          {ATTR_NAME_HBA_MODE_CHANGED, Core::flagValue(ATTR_NAME_HBA_MODE_CHANGED, false)},
          {ATTR_NAME_CACHE_STATUS, kAbsent},
          {ATTR_NAME_LOGICAL_DRIVE_COUNT, kAbsent},
          {ATTR_NAME_ARRAY_COUNT, kAbsent}}},
        {R"("pendingModeFlags": 8)",
         {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_KORVANE},
          {ATTR_NAME_PENDING_CONTROLLER_MODE, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA},
          {ATTR_NAME_HBA_MODE_CHANGED, Core::flagValue(ATTR_NAME_HBA_MODE_CHANGED, true)}}},
        {R"("mixedMode": true, "ports": [{"name": "1I", "mode": 0}, {"name": "2E", "mode": 0}])",
         {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_KORVANE},
          {ATTR_NAME_ALL_PORTS_MATCH, Core::flagValue(ATTR_NAME_ALL_PORTS_MATCH, true)}}},
        {R"("mixedMode": true, "ports": [{"name": "1I", "mode": 0}, {"name": "2E", "mode": 1}])",
         {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED},
          {ATTR_NAME_ALL_PORTS_MATCH, Core::flagValue(ATTR_NAME_ALL_PORTS_MATCH, false)}}},
    });
}

TEST_F(ControllerInfo, WhatWeDoNotUnderstandStopsTheRead)
{
    constexpr std::size_t kVersion = offsetof(LOGICAL_DRIVE_CONFIG, bConfigModMajorVer);
    const std::tuple<std::uint8_t, std::size_t, std::uint8_t, std::string> cases[] = {
        {kVolumeConfiguration, kVersion, 16, kAbsent},
        {kVolumeConfiguration, kVersion, 17, ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION},
        {kIdentify, offsetof(IDENTIFY_CONTROLLER, bCurrentControllerMode), 3,
         ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE},
    };
    for (const auto& [opcode, offset, value, state] : cases) {
        startWith(R"("logicalDrives": [{"number": 3, "raid": "0", "dataDrives": [0]}])");
        patch(bmic(opcode), offset, {value});

        EXPECT_THAT(read(), Succeeds());

        expect({{ATTR_NAME_CONTROLLER_STATE, state}});
        EXPECT_EQ(opcodes(bmic(kSubsystem)).empty(), state != kAbsent);
    }
}

TEST_F(ControllerInfo, FailureOfAMainCommandMarksTheControllerUntilTheNextRead)
{
    startWith();
    for (const auto& command :
         {bmic(kIdentify), bmic(kSubsystem), cacheCommand(0), bmic(kParameters), bmic(kSurface), bmic(kMonitoring)}) {
        SCOPED_TRACE(int{*command.opcode});
        fail(command);
        EXPECT_FALSE(read().IsSuccess());
        expect({{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK},
                {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR}});
        EXPECT_EQ(opcodes(bmic(kMonitoring)).empty(), command.opcode != kMonitoring);

        clearFaults();
        EXPECT_THAT(read(), Succeeds());
        expect({{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}, {ATTR_NAME_CONTROLLER_STATE, kAbsent}});
    }
}

TEST_F(ControllerInfo, FailureOfAnyOtherCommandCostsOnlyItsAttributes)
{
    startWith(kOneVolume);
    for (const auto& command :
         {bmic(0x59), bmic(kVolumeConfiguration), bmic(kEncryption), cacheCommand(1), bmic(0xED), bmic(0xEE)})
        fail(command);

    EXPECT_THAT(read(), Succeeds());

    expect({{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
            {ATTR_NAME_POWER_CONSUMPTION, kAbsent},
            {ATTR_NAME_POWER_MODE_OPERATIONAL, kAbsent},
            {ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kAbsent}});
}

TEST_F(ControllerInfo, ReportsTheGravestReasonForADisabledConfiguration)
{
    const std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, const char*> cases[] = {
        {0x1B, 0xA7, 0x83, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK},
        {0x84, 0, 0, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE},
        {0xE4, 0, 0, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED},
        {0xE4, 0x48, 0, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED},
        {0xE4, 0x48, 0x50, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR},
    };
    startWith();
    for (const auto& [flags, more, yetMore, status] : cases) {
        clearFaults();
        patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, bSwappedCableFlags), {flags});
        patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, bMoreSwappedCableFlags), {more});
        patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, wYetMoreSwappedCableFlags), {yetMore});
        EXPECT_THAT(read(), Succeeds());
        expect({{ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, status}});
    }
}

TEST_F(ControllerInfo, ReadsTheHealthOfCacheAndBatteries)
{
    expectEach({
        {R"("cache": {"flags": 0})",
         {{ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED}, {ATTR_NAME_CACHE_STATE, kAbsent}}},
        {R"("cache": {"flags": 3, "disableCode": 17})",
         {{ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_OK},
          {ATTR_NAME_CACHE_DISABLED, ATTR_VALUE_CACHE_DISABLED_TRUE},
          {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}}},
        {R"("cache": {"flags": 2, "disableCode": 17})",
         {{ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED},
          {ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR},
          {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM}}},
        {R"("cache": {"flags": 6, "disableCode": 40})",
         {{ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED},
          {ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_RUN_DGW},
          {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}}},
        {R"("cache": {"flags": 524290})",
         {{ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE},
          {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED}}},
        {R"("cache": {"flags": 69657})", // Bits 0, 3, 4, 12 and 16.
         {{ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT}}},
        {R"("cache": {"batteries": 2, "unchargedBatteries": 2})",
         {{ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED},
          {ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0"}}},
        {R"("cache": {"present": false})",
         {{ATTR_NAME_CACHE_STATUS, kAbsent},
          {ATTR_NAME_BATTERY_PACK_COUNT, kAbsent},
          {ATTR_NAME_CACHE_RATIO, kAbsent},
          {ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0"}}},
    });

    startWith(R"("cache": {"batteries": 3, "failedBatteries": 5})");
    expect({{ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_FAILED}});
    EXPECT_THAT(controller().GetList(ATTR_NAME_BATTERY_FAILED_LIST), ElementsAre("0", "2"));
}

TEST_F(ControllerInfo, ADirtyCacheModuleIsNotTakenForAWrongBoard)
{
    constexpr std::uint8_t kModuleSupportedAndInstalled = 0x06;
    const auto readDirtyModule = [&](const std::string& keys) {
        startWith(keys + R"("cache": {"flags": 2, "disableCode": 0})");
        patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, pbFeaturesSupported) + 3, {kModuleSupportedAndInstalled});
        patch(cacheCommand(0), offsetof(CACHE_CONFIG_STATUS, bDetailedTorbelinHardwareStatus) + 2, {0x01});
        EXPECT_THAT(read(), Succeeds());
    };

    readDirtyModule(std::string(kOneVolume) + ", ");
    expect({{ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_MERRADO_CACHE},
            {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}});

    readDirtyModule(""); // Without a logical drive there are no data that it could hold.
    expect({{ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD},
            {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM}});
}

TEST_F(ControllerInfo, ReadsTheDivisionOfTheCache)
{
    expectEach({
        {R"("cache": {"readSize": 280, "writeSize": 720})",
         {{ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_30_70"}, {ATTR_NAME_CACHE_SIZE_READ, kAbsent}}},
        {R"("cache": {"readSize": 0, "writeSize": 0, "sizeWithoutBattery": 1024})",
         {{ATTR_NAME_CACHE_RATIO, ATTR_VALUE_CACHE_RATIO_100_0}, {ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, "0"}}},
        {R"("cache": {"readSize": 1, "writeSize": 3}, "features": {"splitCache": true})",
         {{ATTR_NAME_CACHE_SIZE_READ, "2048"},
          {ATTR_NAME_CACHE_SIZE_WRITE, "6144"},
          {ATTR_NAME_CACHE_SIZE_TOTAL, kAbsent}}},
        {R"("cache": {"sizeWithoutBattery": 1000}, "features": {"expansionAbility": false})",
         {{ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "49152"}}},
    });

    startWith(std::string(kOneVolume) + R"(, "cache": {"readSize": 750, "writeSize": 250})");
    patch(cacheCommand(0), offsetof(CACHE_CONFIG_STATUS, bPercentReadCache), {49, 49});
    EXPECT_THAT(read(), Succeeds());
    expect({{ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_75_25"}, {ATTR_NAME_CACHE_SIZE_WRITE, "512000"}});
}

TEST_F(ControllerInfo, ReadsOnlyTheSettingsThatTheControllerHas)
{
    const std::string changed = R"("background": {"surfaceDelay": 15, "monitorDelay": 5}, "power": {"pendingMode": 1},
        "parameters": {"configurationFlags": 132, "driveConfigurationFlags": 129, "moreNvramFlags": 512, "queueDepth": 8,
                       "elevatorState": 1, "latencySetting": 3, "expandPriority": 0}, )";
    expectEach({
        {changed + kOneVolume,
         {{ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED},
          {ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED},
          {ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE},
          {ATTR_NAME_DRIVE_WRITE_CACHE, ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED},
          {ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED},
          {ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE},
          {ATTR_NAME_QUEUE_DEPTH, ATTR_VALUE_QUEUE_DEPTH_8},
          {ATTR_NAME_ELEVATOR_SORT, ATTR_VALUE_ELEVATOR_SORT_DISABLED},
          {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50},
          {ATTR_NAME_EXPAND_PRIORITY, ATTR_VALUE_EXPAND_PRIORITY_LOW},
          {ATTR_NAME_SURFACE_ANALYSIS_DELAY, "1"},
          {ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "15"},
          {ATTR_NAME_MNP_DELAY, "5"},
          {ATTR_NAME_POWER_MODE_CONFIGURED, ATTR_VALUE_POWER_MODE_LOW},
          {ATTR_NAME_POWER_MODE_WARNING_REBOOT, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS}}},
        {changed + R"("logicalDrives": [])",
         {{ATTR_NAME_EXPAND_PRIORITY, ATTR_VALUE_EXPAND_PRIORITY_MEDIUM}, {ATTR_NAME_MNP_DELAY, "60"}}},
        {changed + R"("features": {"videoOnDemand": false, "latencyScheduler": false, "surfaceDelay": false})",
         {{ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, kAbsent},
          {ATTR_NAME_QUEUE_DEPTH, kAbsent},
          {ATTR_NAME_ELEVATOR_SORT, kAbsent},
          {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, kAbsent},
          {ATTR_NAME_SURFACE_ANALYSIS_DELAY, kAbsent},
          {ATTR_NAME_MNP_DELAY, kAbsent}}},
    });
}

TEST_F(ControllerInfo, TextsEndWithTheirFields)
{
    startWith();
    patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap), {0x80, 0x01});
    patch(bmic(kIdentify), offsetof(IDENTIFY_CONTROLLER, sFirmwareCompileTimeStamp), Sim::Bytes(25, '4'));
    patch(bmic(kSubsystem), offsetof(SUBSYSTEM_PARAMETERS, sControllerSerialNumber), Sim::Bytes(33, 'S'));
    patch(bmic(kSubsystem), offsetof(SUBSYSTEM_PARAMETERS, bPortName),
          {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});

    EXPECT_THAT(read(), Succeeds());

    expect({{ATTR_NAME_FIRMWARE_COMPILE_STAMP, std::string(24, '4')},
            {ATTR_NAME_CONTROLLER_SERIAL_NUMBER, std::string(32, 'S')},
            {ATTR_NAME_HOST_SERIAL_NUMBER, "SERVER0001" + std::string(22, ' ')},
            {ATTR_NAME_WWN_PORT, "0123456789ABCDEF"}});
}

TEST_F(ControllerInfo, PublishesOnlyTheCachingAlgorithmsThatTheAnswerHolds)
{
    const std::tuple<std::uint8_t, const char*, const char*> cases[] = {
        {0, kAbsent, kAbsent}, {15, kAbsent, kAbsent}, {16, "7", kAbsent}, {37, "7", "513"}};
    startWith();
    for (const auto& [validLength, firstType, lastHeaderSize] : cases) {
        clearFaults();
        patch(cacheCommand(1), 0, {validLength, 0});
        patch(cacheCommand(1), offsetof(LU_CACHE_RAM_INFO, bAlgo0Type), {7});
        patch(cacheCommand(1), offsetof(LU_CACHE_RAM_INFO, wAlgo3FixedHeaderSizeBytes), {1, 2});
        reenumerate();
        expect({{ATTR_NAME_SSD_CACHING_ALGO0_TYPE, firstType},
                {ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE, lastHeaderSize}});
    }
}

TEST_F(ControllerInfo, OneButtonSetupIsJudgedByTheBootPasswordOfTheSameRead)
{
    startWith();
    const auto marker = Common::bytesOf(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion);
    patch(bmic(kIdentify), kEncryptionStatus, {0x05, 0x08, 0x03, 0x00}); // Standalone, with a key and a question.
    patch(encryptionPage(3), 0, Sim::Bytes(marker.begin(), marker.end()));
    patch(encryptionPage(6), 0, {0x03, 0xF0}, nth(1));

    EXPECT_THAT(read(), Succeeds());
    EXPECT_THAT(encryptionPagesSensed(), ElementsAre(3, 1, 6, 9, 10, 8, 3));
    expectFlags(true, {ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR,
                       ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED});
    expect({{ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS, "15"}});

    EXPECT_THAT(read(), Succeeds());
    expect({{ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR, kAbsent}});
}

TEST_F(ControllerInfo, FailedEncryptionPageHidesTheLaterOnes)
{
    startWith();
    patch(bmic(kIdentify), kEncryptionStatus, {0x01, 0x00, 0x20, 0x00}); // With a key manager; once lost its power.
    patch(encryptionPage(10), 0, {3, 4});
    patch(encryptionPage(7), 0, {3, 14, 0});

    EXPECT_THAT(read(), Succeeds());
    expect({
        {ATTR_NAME_ENCRYPTION_REASON_RTF, ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST},
        {ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS,
         ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK},
        {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED},
        {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET, ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN},
    });

    fail(encryptionPage(6));
    EXPECT_THAT(read(), Succeeds());
    EXPECT_THAT(encryptionPagesSensed(), ElementsAre(1, 6));
    expect({{ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER, kAbsent},
            {ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS, kAbsent},
            {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, kAbsent}});
}

TEST_F(ControllerInfo, CountsTheDevicesBelowIt)
{
    startWith(kOneVolume);
    expect({{ATTR_NAME_ARRAY_COUNT, "1"},
            {ATTR_NAME_CACHE_ARRAY_COUNT, "0"},
            {ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "2"},
            {ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, "1"},
            {ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, "1"},
            {ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, "0"},
            {ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, kAbsent}});
}

TEST_F(ControllerInfo, CountsCachesAndEncryptedDrivesApart)
{
    startWith(R"("cache": {"batteries": 0, "configurationFlags": 2}, "logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}, {"number": 2, "raid": "1", "dataDrives": [0, 1]},
        {"number": 3, "raid": "0", "dataDrives": [2]}])");
    controller().SetFlag(ATTR_NAME_ENCRYPTION_ENABLED, true);
    for (const unsigned number : {0, 1}) {
        logicalDrive(number).SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
        logicalDrive(number).SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
    }
    array(1).SetAttribute(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
    logicalDrive(2).SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
    logicalDrive(2).SetAttribute(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);

    Operations::ControllerInfo::readConfigurationCounts(controller());

    expect({{ATTR_NAME_CACHE_ARRAY_COUNT, "1"},
            {ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, kAbsent},
            {ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "1"},
            {ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, "1"},
            {ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, "2"},
            {ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, "2"},
            {ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE}});
}

TEST_F(ControllerInfo, OffersItsRaidLevelsAndStripeSizes)
{
    startWith();
    EXPECT_THAT(raidLevels()->instanceValues(),
                ElementsAre(ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_1, ATTR_VALUE_RAID_1ADM, ATTR_VALUE_RAID_10,
                            ATTR_VALUE_RAID_10ADM, ATTR_VALUE_RAID_5, ATTR_VALUE_RAID_6, ATTR_VALUE_RAID_50,
                            ATTR_VALUE_RAID_60));
    auto sizes = raidLevels()->findInstance(ATTR_VALUE_RAID_6)->findClass(ATTR_NAME_STRIPE_SIZE);
    EXPECT_THAT(sizes->instanceValues(), ElementsAre("16", "32", "64", "128", "256", "512", "1024", "2048"));
    EXPECT_EQ(sizes->defaultInstance()->value(), "512");

    startWith(R"("features": {"raid5": false, "tripleMirror": false}, "maxStripBlocks": 100)");
    EXPECT_THAT(raidLevels()->instanceValues(), ElementsAre(ATTR_VALUE_RAID_0, ATTR_VALUE_RAID_1, ATTR_VALUE_RAID_10));
    sizes = raidLevels()->findInstance(ATTR_VALUE_RAID_0)->findClass(ATTR_NAME_STRIPE_SIZE);
    EXPECT_THAT(sizes->instanceValues(), ElementsAre("16", "32", "64"));
    EXPECT_EQ(sizes->defaultInstance()->value(), "64");
}

TEST_F(ControllerInfo, BootControllerIsTheFirstOfTheBiosList)
{
    startWith();
    EXPECT_THAT(availability(controller(), OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED));

    // Records of subsystem id, slot, bus, function and a mark.
    start(R"({"host": {"healthLibrary": "3.0", "romVariables": {"ZLHORD": "76581A0F0204000076581A0F01030000"}},
              "controllers": [{"slot": 1}, {"slot": 2}]})");
    for (const auto& each : all<Schema::ArrayController>())
        EXPECT_THAT(*each, Has(ATTR_NAME_IS_BOOT_CONTROLLER,
                               Core::flagValue(ATTR_NAME_IS_BOOT_CONTROLLER, each->GetNumber(ATTR_NAME_SLOT) == 2)));
    EXPECT_EQ(all<Schema::ArrayController>().size(), 2U);
}

TEST_F(ControllerInfo, RescansTheBusOnlyWithBothSwitchesOn)
{
    startWith();
    for (const bool afterWrite : {false, true}) {
        for (const bool beforeDiscovery : {false, true}) {
            Schema::busRescanSwitches() = {afterWrite, beforeDiscovery};
            const unsigned before = server().rescanCount();
            EXPECT_THAT(read(), Succeeds());
            EXPECT_EQ(server().rescanCount() - before, afterWrite && beforeDiscovery ? 1U : 0U);
        }
    }
}

TEST_F(ControllerInfo, NoReadOfTheTreeIsHarmedByShortTransfers)
{
    for (const std::size_t length : {0, 3, 130}) {
        startWith(std::string(kOneVolume) + R"(, "maxPhysicalDrives": 256)");
        server().inject({.afterwards = [length](Sim::Request& request, Sim::Outcome&) {
            request.answered = std::min(request.answered, length);
            std::ranges::fill(request.data.subspan(request.answered), 0);
        }});
        EXPECT_THAT(read(), Succeeds());
        EXPECT_THAT(perform(array(0), OPERATION_READ_ARRAY_INFO), Succeeds());
        EXPECT_THAT(perform(logicalDrive(0), OPERATION_READ_LOGICAL_DRIVE_INFO), Succeeds());
        EXPECT_THAT(perform(physicalDrive(0), OPERATION_READ_PHYSICAL_DRIVE_INFO), Succeeds());
    }
}

TEST_F(ControllerInfo, SurvivesAnswersOfZerosOrOnes)
{
    const std::uint8_t senses[] = {kIdentify,  kEncryption, kVolumeConfiguration, 0x59,   kParameters,
                                   kSubsystem, kSurface,    kMonitoring,          kCache, 0xED,
                                   0xEE};
    startWith(std::string(kOneVolume) + R"(, "mixedMode": true, "maxPhysicalDrives": 256)");
    for (const std::uint8_t opcode : senses) {
        for (const std::uint8_t filler : {0x00, 0xFF}) {
            for (const std::size_t intact : {0, 200}) {
                clearFaults();
                server().inject({.filter = bmic(opcode), .afterwards = [=](Sim::Request& request, Sim::Outcome&) {
                                     std::ranges::fill(request.data.subspan(std::min(intact, request.data.size())),
                                                       filler);
                                     request.answered = request.data.size();
                                 }});
                EXPECT_THAT(read(), Succeeds()) << int{opcode};
                EXPECT_NE(raidLevels(), nullptr);
            }
        }
    }
}

} // namespace
