#include "schema/capability_mask.h"
#include "schema/controller/port.h"
#include "sim/bmic/controller/background.h"
#include "tests/operations/config/settings_fixture.h"

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kBasic = OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
constexpr const char* kAdvanced = OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS;

struct ControllerSettings : SettingsTest {
    Sim::Background& background() { return simController().state<Sim::Background>(); }
};

TEST_F(ControllerSettings, EachChangesOnlyItsOwnByteAndReadsBack)
{
    const struct {
        const char* operation;
        const char* name;
        const char* value;
        std::size_t offset;
        std::uint8_t byte;
    } cases[] = {
        {kBasic, ATTR_NAME_REBUILD_PRIORITY, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH, 14, 0x4C},
        {kBasic, ATTR_NAME_REBUILD_PRIORITY, ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, 14, 0x76},
        {kBasic, ATTR_NAME_EXPAND_PRIORITY, ATTR_VALUE_EXPAND_PRIORITY_LOW, 15, 0},
        {kBasic, ATTR_NAME_POST_PROMPT_TIMEOUT, "20", 120, 20},
        {kBasic, ATTR_NAME_DRIVE_WRITE_CACHE, ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED, 125, 0x01},
        {kBasic, ATTR_NAME_RIGHT_PHYS_ENABLED, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE, 200, 0x20},
        {kBasic, ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE, 201,
         0x02},
        {kAdvanced, ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED, 125,
         0x41},
        {kAdvanced, ATTR_NAME_ELEVATOR_SORT, ATTR_VALUE_ELEVATOR_SORT_DISABLED, 10, 1},
        {kAdvanced, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED, 5, 0x04},
        {kAdvanced, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
         5, 0x0C},
        {kAdvanced, ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
         ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE, 5, 0x1C},
        {kAdvanced, ATTR_NAME_RAID1_WRITE_BUFFERING, ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE, 5, 0x5C},
        {kAdvanced, ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE, 5, 0xDC},
        {kAdvanced, ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE, 5, 0x5C},
        {kAdvanced, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
         ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30, 204, 4},
    };
    start(mirrored());
    for (const auto& [operation, name, value, offset, byte] : cases) {
        SCOPED_TRACE(value);
        const Sim::ByteView stored = Sim::bytesOfRecord(parameters());
        Sim::Bytes expected(stored.begin(), stored.end());
        expected[offset] = byte;

        ASSERT_THAT(perform(controller(), operation, {{name, value}}), Succeeds());
        EXPECT_TRUE(std::ranges::equal(Sim::bytesOfRecord(parameters()), expected));
        reenumerate();
        EXPECT_THAT(controller(), Has(name, value));
    }
}

TEST_F(ControllerSettings, WhatTheControllerLacksDecidesCodesAndWrites)
{
    start(mirrored(R"("features": {"rapidRebuild": false, "rightPhys": false},)"));
    EXPECT_THAT(perform(controller(), kBasic, {{ATTR_NAME_RIGHT_PHYS_ENABLED, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE}}),
                Succeeds());
    EXPECT_THAT(writes(), IsEmpty());

    EXPECT_THAT(perform(controller(), kBasic, {{ATTR_NAME_REBUILD_PRIORITY, ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH}}),
                Succeeds());
    EXPECT_EQ(parameters().bRebuildPriority, 0x40);

    start(mirrored(R"("features": {"videoOnDemand": false, "latencyScheduler": false},)"));
    EXPECT_THAT(availability(controller(), kAdvanced), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));
}

TEST_F(ControllerSettings, DelaysAndScanCountsAreCappedAndNeverWrap)
{
    const std::tuple<const char*, int, int, int> cases[] = {{"7", 70, 7, 7},
                                                            {"0", 0, 1, 0},
                                                            {"256", 300, 16, 256},
                                                            {"65536", 300, 16, 1440},
                                                            {"18446744073709551616", 300, 16, 1440}};
    start(mirrored());
    for (const auto& [text, surfaceDelay, scans, monitorDelay] : cases) {
        SCOPED_TRACE(text);
        EXPECT_THAT(
            perform(controller(), kBasic,
                    {{ATTR_NAME_SURFACE_ANALYSIS_DELAY, text}, {ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, text}}),
            Succeeds());
        EXPECT_THAT(perform(controller(), kAdvanced, {{ATTR_NAME_MNP_DELAY, text}}), Succeeds());
        EXPECT_EQ(background().surfaceDelay, surfaceDelay);
        EXPECT_EQ(background().parallelScans, scans);
        EXPECT_EQ(background().monitorDelay, monitorDelay);
    }
    EXPECT_THAT(commands(bmic(kSetParameters)), IsEmpty());
}

TEST_F(ControllerSettings, AScanCountAloneKeepsTheDelay)
{
    start(mirrored(R"("background": {"surfaceDelay": 125},)"));
    EXPECT_THAT(perform(controller(), kBasic, {{ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, "4"}}), Succeeds());
    EXPECT_EQ(background().surfaceDelay, 125);
}

TEST_F(ControllerSettings, NothingIsWrittenAfterAFailedSense)
{
    start(mirrored());
    fail(bmic(kSenseParameters));
    const Arguments arguments = {{ATTR_NAME_POST_PROMPT_TIMEOUT, "1"},
                                 {ATTR_NAME_SURFACE_ANALYSIS_DELAY, "1"},
                                 {ATTR_NAME_QUEUE_DEPTH, ATTR_VALUE_QUEUE_DEPTH_2},
                                 {ATTR_NAME_MNP_DELAY, "1"},
                                 {ATTR_NAME_SPARE_MODE, ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD}};
    for (const char* operation : {kBasic, kAdvanced, +OPERATION_WRITE_SET_BOOT_VOLUME, +OPERATION_WRITE_SET_SPARE_MODE,
                                  +OPERATION_WRITE_CLEAR_CONFIGURATION})
        EXPECT_THAT(perform(controller(), operation, arguments), Has(ATTR_NAME_SCSI_STATUS, "2")) << operation;
    EXPECT_THAT(writes(), IsEmpty());
}

TEST_F(ControllerSettings, TheProfileThatTheSettingsMatchIsCurrent)
{
    const auto profile = [&] {
        reenumerate();
        return capability(controller(), kAdvanced)->findClass(ATTR_NAME_PERFORMANCE_PROFILE);
    };
    start(mirrored());
    EXPECT_EQ(profile()->currentInstance()->value(), ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT);

    Arguments presets;
    const Core::CapabilityPtr video = profile()->findInstance(ATTR_VALUE_PERFORMANCE_PROFILE_VOD);
    for (const Core::CapabilityPtr& setting : video->Children())
        presets.push_back({setting->argumentName(), setting->currentInstance()->value()});
    ASSERT_THAT(perform(controller(), kAdvanced, presets), Succeeds());
    EXPECT_EQ(parameters().wQueueDepth, 16);
    EXPECT_EQ(profile()->currentInstance()->value(), ATTR_VALUE_PERFORMANCE_PROFILE_VOD);

    background().monitorDelay = 45;
    const Core::CapabilityPtr custom = profile()->currentInstance();
    EXPECT_EQ(custom->value(), ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM);
    EXPECT_THAT(custom->findClass(ATTR_NAME_MNP_DELAY)->instanceValues(), ElementsAre("45", "60"));
}

TEST_F(ControllerSettings, DeletingTheLastLogicalDriveRestoresTheDefaults)
{
    start(mirrored(R"("background": {"surfaceDelay": 0, "parallelScans": 4, "monitorDelay": 5},
        "parameters": {"configurationFlags": 220, "queueDepth": 4, "elevatorState": 1, "rebuildPriority": 0,
                       "expandPriority": 0, "postPromptTimeout": 1, "driveConfigurationFlags": 193,
                       "moreNvramFlags": 544, "latencySetting": 5},)"));
    ASSERT_THAT(perform(logicalDrive(), OPERATION_WRITE_DELETE_LOGICAL_DRIVE), Succeeds());

    EXPECT_TRUE(std::ranges::equal(Sim::bytesOfRecord(parameters()), Sim::bytesOfRecord(Sim::Parameters().block)));
    EXPECT_EQ(background().surfaceDelay, 30);
    EXPECT_EQ(background().parallelScans, 1);
    EXPECT_EQ(background().monitorDelay, 60);
}

TEST_F(ControllerSettings, ThePowerModeIsOneCode)
{
    start(mirrored());
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_SET_POWER_MODE), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_SET_POWER_MODE,
                        {{ATTR_NAME_POWER_MODE, ATTR_VALUE_POWER_MODE_PERFORMANT}}),
                Succeeds());
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_SET_POWER_MODE, {{ATTR_NAME_POWER_MODE, "MinPower"}}),
                Succeeds());
    EXPECT_THAT(sent(0xEE, 0), ElementsAre(4, 0, 0, 0));
    EXPECT_THAT(sent(0xEE, 1), ElementsAre(2, 0, 0, 0));
}

TEST_F(ControllerSettings, AnInjectedFaultFailsOnlyWhenTheControllerRefusesIt)
{
    start(mirrored());
    EXPECT_THAT(
        perform(controller(), OPERATION_WRITE_INJECT_FAULT, {{ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS, "9"}}),
        Succeeds());
    Sim::Bytes expected = {1, 0, 0, 0, 9, 0, 0, 0, 2};
    expected.resize(512);
    EXPECT_EQ(sent(0xFA), expected);

    fail(bmic(0xFA));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_INJECT_FAULT), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    clearFaults();
    fail(bmic(0xFA), kAlways, Sim::undelivered(EIO));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_INJECT_FAULT), Succeeds());
}

struct ControllerModes : SettingsTest {
    static constexpr std::size_t kFirstPort = 207;

    /// Six ports. Drive 0 is on port 2 and also reaches port 5; drive 1 is on port 5.
    static Sim::Machine dualDomain(const std::string& logicalDrives = "")
    {
        return machineFrom(R"({"controllers": [{"slot": 1, "mixedMode": true,
            "ports": [{"name": "1I"}, {"name": "2I"}, {"name": "3I"}, {"name": "4I"}, {"name": "5I"}, {"name": "6I"}],
            "drives": [{"port": "3I", "box": 1, "bay": 1, "blocks": 10000000, "secondPort": "6I"},
                       {"port": "6I", "box": 1, "bay": 2, "blocks": 10000000}],
            "logicalDrives": [)" +
                           logicalDrives + "]}]}");
    }

    Core::OperationReturn setMode(Core::Device& target, const char* mode)
    {
        return perform(target, OPERATION_WRITE_SET_PORT_MODE, {{ATTR_NAME_PORT_MODE, mode}});
    }
};

TEST_F(ControllerModes, HbaModeIsPendingAndOnlyForAnEmptyController)
{
    start(mirrored());
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_SET_HBA_MODE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES));

    start(serverWith(""));
    const auto set = [&](const char* mode) {
        return perform(controller(), OPERATION_WRITE_SET_HBA_MODE, {{ATTR_NAME_HBA_MODE, mode}});
    };
    EXPECT_THAT(set("ENABLE"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(set(ATTR_VALUE_HBA_MODE_ENABLE), Succeeds());
    EXPECT_EQ(sent(kSetParameters)[123], 0x08);

    controller().SetFlag(ATTR_NAME_BRENNIC_MODE_SUPPORTED, false);
    EXPECT_THAT(set(ATTR_VALUE_HBA_MODE_ENABLE), Succeeds());
    EXPECT_EQ(sent(kSetParameters, 1)[123], 0x0C);

    EXPECT_THAT(setMode(controller(), ATTR_VALUE_PORT_MODE_MIXED), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(setMode(controller(), ATTR_VALUE_PORT_MODE_KORVANE), Succeeds());
    EXPECT_EQ(sent(kSetParameters, 2)[123] & 0x08, 0);
}

TEST_F(ControllerModes, HbaModeNeedsFirmwareThatHasIt)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, "4.86", true},
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, "4.85", false},
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK, "1.00", true},
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO, "9.00", false}};
    start(serverWith(""));
    for (const auto& [family, version, isAvailable] : cases) {
        controller().SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
        controller().SetAttribute(ATTR_NAME_FIRMWARE_VERSION, version);
        EXPECT_EQ(availability(controller(), OPERATION_WRITE_SET_HBA_MODE).IsAvailable(), isAvailable)
            << family << version;
    }
}

TEST_F(ControllerModes, TheSecondPathOfADriveFollowsItsPort)
{
    start(dualDomain());
    EXPECT_THAT(availability(device<Schema::Port>(5), OPERATION_WRITE_SET_PORT_MODE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN));

    ASSERT_THAT(setMode(device<Schema::Port>(2), ATTR_VALUE_PORT_MODE_HBA), Succeeds());
    ASSERT_THAT(writes(), ElementsAre(kSetParameters, kSetParameters));
    EXPECT_THAT(Sim::ByteView(sent(kSetParameters, 0)).subspan(kFirstPort, 6), ElementsAre(2, 2, 1, 2, 2, 2));
    EXPECT_THAT(Sim::ByteView(sent(kSetParameters, 1)).subspan(kFirstPort, 6), ElementsAre(2, 2, 1, 2, 2, 1));

    reenumerate();
    const auto modes =
        capability(device<Schema::Port>(2), OPERATION_WRITE_SET_PORT_MODE)->findClass(ATTR_NAME_PORT_MODE);
    EXPECT_EQ(modes->defaultInstance()->value(), ATTR_VALUE_PORT_MODE_MIXED);
    EXPECT_EQ(modes->currentInstance()->value(), ATTR_VALUE_PORT_MODE_HBA);
}

TEST_F(ControllerModes, NoPortWithDataIsPutIntoHbaMode)
{
    start(dualDomain(R"({"number": 1, "dataDrives": [1]})"));
    EXPECT_THAT(setMode(device<Schema::Port>(2), ATTR_VALUE_PORT_MODE_HBA),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(writes(), IsEmpty());

    start(mirrored(R"("mixedMode": true, "ports": [{"name": "2I"}, {"name": "1I"}],)"));
    EXPECT_THAT(setMode(controller(), ATTR_VALUE_PORT_MODE_HBA),
                Has(ATTR_NAME_OPERATION_FAILURE_REASON, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT));
    EXPECT_THAT(writes(), IsEmpty());
    EXPECT_THAT(
        capability(controller(), OPERATION_WRITE_SET_PORT_MODE)->findClass(ATTR_NAME_PORT_MODE)->instanceValues(),
        ElementsAre(ATTR_VALUE_PORT_MODE_KORVANE, ATTR_VALUE_PORT_MODE_MIXED));

    EXPECT_THAT(setMode(controller(), ATTR_VALUE_PORT_MODE_KORVANE), Succeeds());
    EXPECT_THAT(Sim::ByteView(sent(kSetParameters, 1)).subspan(kFirstPort, 2), ElementsAre(0, 0));

    device<Schema::Port>().SetAttribute(ATTR_NAME_PORT_CONNECTION_NUMBER, "16");
    EXPECT_THAT(setMode(device<Schema::Port>(), ATTR_VALUE_PORT_MODE_MIXED),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
}

struct BootSettings : SettingsTest {};

TEST_F(BootSettings, ABootVolumeIsStoredOnlyAsAWholeIdentifier)
{
    const auto setSecondary = [&](const std::string& identifier) {
        return perform(controller(), OPERATION_WRITE_SET_BOOT_VOLUME,
                       {{ATTR_NAME_UNIQUE_ID, identifier},
                        {ATTR_NAME_BOOT_VOLUME_PRECEDENCE, ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY}});
    };
    start(mirrored());
    for (const std::string& identifier : {std::string(32, 'Z'), std::string(30, '1'), std::string(34, '1')})
        EXPECT_THAT(setSecondary(identifier), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(setSecondary(physicalDrive().GetValueFor(ATTR_NAME_UNIQUE_ID)), HasStatus(ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(writes(), IsEmpty());

    const std::string identifier = logicalDrive().GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    EXPECT_THAT(setSecondary(identifier), Succeeds());
    EXPECT_THAT(parameters().sSecondaryBootLUN, testing::ElementsAreArray(simController().logicalDrives[0].identifier));
    EXPECT_THAT(parameters().sPrimaryBootLUN, testing::Each(0));

    reenumerate();
    const auto offered = capability(controller(), OPERATION_WRITE_SET_BOOT_VOLUME)
                             ->findClass(ATTR_NAME_BOOT_VOLUME_PRECEDENCE)
                             ->findInstance(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY)
                             ->findClass(ATTR_NAME_VOLUME_LOCATION)
                             ->defaultInstance()
                             ->findClass(ATTR_NAME_UNIQUE_ID);
    EXPECT_EQ(offered->currentInstance()->value(), identifier);
}

TEST_F(BootSettings, AnEmptyControllerCanOnlyForgetItsBootVolume)
{
    start(serverWith(""));
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_SET_BOOT_VOLUME),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED));

    parameters().sPrimaryBootLUN[3] = 1;
    reenumerate();
    EXPECT_THAT(
        perform(controller(), OPERATION_WRITE_SET_BOOT_VOLUME, {{ATTR_NAME_BOOT_VOLUME_PRIMARY, std::string(32, '0')}}),
        Succeeds());
    EXPECT_THAT(parameters().sPrimaryBootLUN, testing::Each(0));
}

TEST_F(BootSettings, TheBiosOrdersChangeOnlyUnderTheirSwitches)
{
    Sim::Machine server = mirrored();
    auto& rom = server.state<Sim::HostSettings>();
    rom.healthLibrary = "3.0";
    rom.bootDevices = {{2, "Disk"}, {3, "CD"}, {6, "Network"}};
    rom.romVariables = {{"ZLHIPL", {0, 1, 2}}, {"ZLHORD", {1, 2, 3, 4, 9, 0, 0, 0}}};
    start(server);
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_SET_BOOT_CONTROLLER),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE));
    EXPECT_THAT(availability(root(), OPERATION_WRITE_SET_BOOT_DEVICE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));

    Schema::capabilityMask().m_EnableOfflineSupport = true;
    Schema::capabilityMask().m_EnableExperimental = true;
    reenumerate();
    ASSERT_THAT(perform(controller(), OPERATION_WRITE_SET_BOOT_CONTROLLER), Succeeds());
    EXPECT_THAT(Sim::ByteView(host().romVariables["ZLHORD"]).subspan(4),
                ElementsAre(1, 3, 0, 1, 1, 2, 3, 4, 9, 0, 0, 0));

    const auto bootFrom = [&](const char* kind) {
        return perform(root(), OPERATION_WRITE_SET_BOOT_DEVICE, {{ATTR_NAME_BOOT_DEVICE_ORDER, kind}});
    };
    EXPECT_THAT(bootFrom(ATTR_VALUE_BOOT_DEVICE_ORDER_USB), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(bootFrom(ATTR_VALUE_BOOT_DEVICE_ORDER_PXE), Succeeds());
    EXPECT_THAT(host().romVariables["ZLHIPL"], ElementsAre(2, 0, 1));
}

} // namespace
