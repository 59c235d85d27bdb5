// The firmware is reached through the library's own commands and drive maps, with which it shares no logic.
#include "commands/bmic/power_commands.h"
#include "commands/bmic/ssd_cache_commands.h"
#include "commands/drive_maps.h"
#include "os/discovery/storage_adapters.h"
#include "sim/bmic/features.h"
#include "sim/bmic/modes.h"
#include "sim/file/machine_json.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Numbers = std::vector<std::uint16_t>;
using Config = Common::copy_ptr<LOGICAL_DRIVE_CONFIG>;

// 100 cylinders of RAID 5 on three drives: 3187 whole stripes of 2 x 128 blocks, and one more strip.
constexpr std::uint32_t kBlocks = 816000;
constexpr std::uint32_t kBlocksPerDrive = 408064;

/// Disks 0 to 7, of which 0 to 2 carry two logical drives and 3 is their spare; 6 is SATA and 7 has failed. The last
/// device number of the controller is a disk in a second box, and 8 a tape drive.
class Firmware : public Testing::SimulatedServerTest, public testing::WithParamInterface<DriveLimits> {
protected:
    void SetUp() override
    {
        std::string drives;
        for (unsigned number = 0; number < 8; ++number) {
            drives += R"({"port": "1I", "box": 1, "blocks": 2002048, "bay": )" + std::to_string(number + 1) +
                      (number == 6 ? R"(, "interface": "SATA")" : "") + (number == 7 ? R"(, "failed": true)" : "") +
                      "},";
        }
        const std::string volume = R"(, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [3], "stripBlocks": 128,
                                      "blocks": 816000, "data": "kept"})";
        install(R"({"controllers": [{"slot": 4, "maxLogicalDrives": )" + std::to_string(GetParam().logicalDrives) +
                R"(, "maxPhysicalDrives": )" + std::to_string(GetParam().physicalDrives) + R"(, "drives": [)" + drives +
                R"({"kind": "tape"}, {"port": "1I", "box": 2, "bay": 1, "blocks": 2002048, "number": )" +
                std::to_string(lastDrive()) + R"(}], "logicalDrives": [{"number": 1)" + volume + R"(, {"number": 2)" +
                volume + "]}]}");

        const auto adapters =
            Core::SysMod::discoverStorageAdapters(Interface::SysMod::Discovery::IteratorDiscoveryPredicate());
        m_controller.emplace(adapters.arrayControllers.at(0), GetParam().logicalDrives, GetParam().physicalDrives);
    }

    static std::uint16_t lastDrive() { return GetParam().physicalDrives - 1; }

    template <class Command>
    typename Command::Buffer sense(Command command)
    {
        EXPECT_TRUE(command.execute(*m_controller));
        return command.buffer();
    }

    template <class Command>
    bool send(Command command)
    {
        return command.execute(*m_controller);
    }

    template <class Trait>
    auto senseController()
    {
        return sense(SenseControllerCommand<Trait>());
    }

    Config config(std::uint16_t number)
    {
        return sense(SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>(number));
    }

    auto status(std::uint16_t number) { return sense(SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>(number)); }

    bool set(std::uint16_t number, Config payload)
    {
        return send(SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>(number, std::move(payload)));
    }

    bool change(std::uint16_t number, Config payload)
    {
        return send(SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait>(number, std::move(payload)));
    }

    template <class Map>
    static void write(const Numbers& numbers, typename Map::Buffer& payload)
    {
        Map map(GetParam());
        for (const std::uint16_t number : numbers)
            map.set(number);
        ASSERT_TRUE(map.writeTo(payload));
    }

    static Config onDrives(Config payload, const Numbers& drives, std::uint32_t offset = 0)
    {
        write<DataDriveMap>(drives, payload);
        payload->wAssignedDrives = drives.size();
        payload->dwDataOffset = offset;
        return payload;
    }

    /// What a host fills in for ten cylinders under the free number 5.
    Config newVolume(std::uint16_t faultTolerance, const Numbers& drives, std::uint32_t offset = 0)
    {
        Config payload = onDrives(config(5), drives, offset);
        payload->wFaultToleranceMode = faultTolerance;
        payload->bDataDistributionMode = 2;
        payload->wDistribution = 128;
        payload->logicalDriveParamTable.wMaxCylinders = 10;
        payload->logicalDriveParamTable.bMaxHeads = 255;
        payload->logicalDriveParamTable.bSectorsPerTrack = 32;
        return payload;
    }

    Sim::LogicalDrive& volume(unsigned number) { return *simController().findLogicalDrive(number); }

private:
    std::optional<ConcreteBMICDevice> m_controller;
};

INSTANTIATE_TEST_SUITE_P(, Firmware, testing::Values(DriveLimits(32, 128), DriveLimits(64, 512)),
                         [](const auto& profile) { return profile.index == 0 ? "Small" : "Extended"; });

TEST_P(Firmware, ShowsItsDevicesAndWhereTheyAre)
{
    const auto identity = senseController<IdentifyControllerTrait>();
    EXPECT_EQ(PresentDriveMap(GetParam(), identity).drives(), (Numbers{0, 1, 2, 3, 4, 5, 6, 7, lastDrive()}));
    EXPECT_EQ(NonDiskDriveMap(GetParam(), identity).drives(), Numbers{8});
    EXPECT_EQ(configuredLogicalDrives(*identity), 2);
    EXPECT_TRUE(extraControllerFlags(*identity));
    EXPECT_EQ(senseController<SenseSubsystemInformationTrait>()->bControllerSlotNumber, 4);

    // An empty place first: the length learned from it must do for the boxes.
    EXPECT_EQ(sense(SenseControllerCommand<SenseBusParametersTrait>(1))->bInquiryValid, 0);
    const auto secondBox = sense(SenseControllerCommand<SenseBusParametersTrait>(0x100));
    EXPECT_EQ(secondBox->bInstalledBoxMap, 0x03);
    EXPECT_EQ(InstalledDriveMap(GetParam(), secondBox).drives(), Numbers{lastDrive()});

    const auto drive = [&](std::uint16_t n) { return sense(SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait>(n)); };
    EXPECT_EQ(drive(lastDrive())->bPhysicalBox, 2);
    EXPECT_EQ(drive(0)->bMoreDeviceFlags & 0x60, 0x20);
    EXPECT_EQ(drive(3)->bMoreDeviceFlags & 0x60, 0x40);
    EXPECT_EQ(drive(7)->bDeviceFlags, 0);
}

TEST_P(Firmware, LaysOutDeclaredVolumesOneBehindTheOther)
{
    const Config second = config(1);
    EXPECT_EQ(second->dwDataOffset, kBlocksPerDrive);
    EXPECT_EQ(second->dwBlocksPerDrive, kBlocksPerDrive);
    EXPECT_EQ(second->dwBlocksOnVolume, kBlocks);
    EXPECT_NE(second->dwSignature, config(0)->dwSignature);
    EXPECT_EQ(SpareDriveMap(GetParam(), second).drives(), Numbers{3});
    EXPECT_EQ(config(2)->wAssignedDrives, 0);
    EXPECT_EQ(SurfaceAnalysisStatuses(GetParam(), senseController<SenseSurfaceStatusTrait>()).get(1), 0x05u);
}

TEST_P(Firmware, StatusFollowsFromTheFailedDrives)
{
    simController().devices[1].failed = true;
    EXPECT_EQ(status(0)->bUnitStatus, 3);
    EXPECT_EQ(FailedDriveMap(GetParam(), status(0)).drives(), Numbers{1});

    simController().devices[2].failed = true;
    EXPECT_EQ(status(0)->bUnitStatus, 1);

    // Laid out anew on sound drives it works again, without its data.
    ASSERT_TRUE(set(0, onDrives(config(0), {4, 5, lastDrive()})));
    EXPECT_EQ(status(0)->bUnitStatus, 0);
    EXPECT_EQ(volume(0).data, "");
}

TEST_P(Firmware, CreatesAndDeletesAVolume)
{
    ASSERT_TRUE(set(5, newVolume(2, {4, lastDrive()})));
    Config created = config(5);
    EXPECT_EQ(created->dwBlocksOnVolume, 81600u);
    EXPECT_EQ(created->dwBlocksPerDrive, 81600u);
    EXPECT_EQ(created->wDrivesConsumedForFaultTolerance, 1);
    EXPECT_EQ(PairedDrives(GetParam(), sense(SenseLogicalDriveCommand<MirrorDrivePairInfoTrait>(5))).get(4),
              lastDrive());

    SetLogicalDriveCommand<WriteLogicalDriveTrait> block(5);
    block.payload().bytes[511] = 0xAA;
    ASSERT_TRUE(send(block));
    EXPECT_EQ(sense(SenseLogicalDriveCommand<ReadLogicalDriveTrait>(5))->bytes[511], 0xAA);

    created->wAssignedDrives = 0;
    EXPECT_TRUE(set(5, created));
    EXPECT_EQ(simController().logicalDrives.size(), 2u);
    EXPECT_FALSE(set(5, created));
}

TEST_P(Firmware, RefusesAConfigurationThatIsWrongOrEndangersData)
{
    const auto with = [](Config payload, auto edit) {
        edit(payload);
        return payload;
    };
    Sim::setSupport(simController(), Sim::Feature::Raid6, false);
    const std::pair<Config, const char*> cases[] = {
        {newVolume(3, {0, 1, 2}, 2 * kBlocksPerDrive - 1), "overlaps logical drive 2"},
        {newVolume(0, {4}, 2000000 - 81599), "passes the usable end"},
        {newVolume(0, {2, 4}, 1000000), "belongs to another array"},
        {newVolume(0, {3}), "is a spare"},
        {newVolume(0, {4, 6}), "another interface"},
        {newVolume(0, {7}), "has failed"},
        {newVolume(0, {8}), "is not a disk"},
        {newVolume(3, {4, 5}), "number of drives"},
        {newVolume(2, {4, 5, lastDrive()}), "number of drives"},
        {newVolume(5, {4, 5}), "lacks the RAID level"},
        {with(newVolume(0, {4}), [](Config& c) { c->wAssignedDrives = 2; }), "disagrees"},
        {with(newVolume(0, {4}), [](Config& c) { c->wDistribution = 0; }), "strip size"},
        {with(newVolume(0, {4}), [](Config& c) { write<SpareDriveMap>({0}, c); }), "cannot be a spare"},
    };
    for (const auto& [payload, reason] : cases) {
        clearCommands();
        EXPECT_FALSE(set(5, payload));
        EXPECT_THAT(rejectedWrites(), ElementsAre(HasSubstr(reason)));
    }

    EXPECT_FALSE(set(1, onDrives(config(1), {0, 1, 2}, 1000000)));
    // A volume may be cut short where it lies, but not while its data is laid out anew.
    clearCommands();
    EXPECT_FALSE(change(1, with(config(1), [](Config& c) {
                            c->logicalDriveParamTable.wMaxCylinders = 99;
                            c->wDistribution = c->wDistribution / 2;
                        })));
    EXPECT_THAT(rejectedWrites(), ElementsAre(HasSubstr("cannot cut off data")));
    EXPECT_EQ(simController().logicalDrives.size(), 2u);
    EXPECT_EQ(volume(1).offset, kBlocksPerDrive);
}

TEST_P(Firmware, TellsOfEveryCommandButKeepsThemOnlyWhenAsked)
{
    std::vector<unsigned> heard;
    server().onCommand = [&](const Sim::CommandRecord& command) { heard.push_back(command.number); };
    clearCommands();
    server().keepCommands(false);
    config(0);
    config(1);
    EXPECT_TRUE(commands().empty());
    ASSERT_FALSE(heard.empty());
    const std::size_t unkept = heard.size();

    server().keepCommands(true);
    config(0);
    const std::vector<Sim::CommandRecord> kept = commands();
    ASSERT_EQ(kept.size(), heard.size() - unkept);
    // The numbering went on while nothing was kept.
    EXPECT_EQ(kept.front().number, heard[unkept - 1] + 1);
    EXPECT_EQ(kept.back().number, heard.back());
}

TEST_P(Firmware, TransformsOnlyInAnOrderThatKeepsTheData)
{
    const Numbers four{0, 1, 2, 4};
    EXPECT_FALSE(change(1, onDrives(config(1), four, 272000)));
    ASSERT_TRUE(change(0, onDrives(config(0), four)));
    ASSERT_TRUE(change(1, onDrives(config(1), four, 272000)));

    EXPECT_EQ(config(1)->dwBlocksPerDrive, 272000u);
    EXPECT_EQ(config(1)->dwBlocksOnVolume, kBlocks);
    EXPECT_EQ(volume(1).data, "kept");
}

TEST_P(Firmware, RenumberingTakesTheCacheSettingAlong)
{
    auto cache = senseController<SenseControllerCacheConfigStatusTrait>();
    write<CacheDisabledMap>({1}, cache);
    cache->wReadCacheSize = 256;
    cache->wWriteCacheSize = 768;
    ASSERT_TRUE(send(SetControllerCommand<SetControllerCacheConfigStatusTrait>(cache)));
    ASSERT_TRUE(send(SetControllerCommand<ReorderLogicalDriveTrait>(makeRenumbering(GetParam(), 1, 31))));

    cache = senseController<SenseControllerCacheConfigStatusTrait>();
    EXPECT_EQ(cache->bPercentReadCache, 25);
    EXPECT_EQ(CacheDisabledMap(GetParam(), cache).drives(), Numbers{31});
    EXPECT_EQ(config(31)->dwDataOffset, kBlocksPerDrive);
}

TEST_P(Firmware, PairsAndDissolvesAnSsdCache)
{
    Config cacheVolume = newVolume(0, {4});
    cacheVolume->bLogicalDriveProperty = 0x04;
    ASSERT_TRUE(set(5, cacheVolume));

    SetSSDCacheConfigCreate pair(5);
    pair.payload().wPrimaryLUN = 1;
    pair.payload().bCachingAlgorithm = 2;
    pair.payload().bWritePolicy = 3;
    pair.payload().dwCacheLineSizeBlocks = 128;
    ASSERT_TRUE(send(pair));
    EXPECT_EQ(config(1)->bLUCacheBits, 0x02);
    EXPECT_EQ(config(1)->wLUCacheOtherUnitNumber, 5);
    EXPECT_EQ(sense(SenseControllerCacheConfigSettings(5))->bRequestedWritePolicy, 3);

    ASSERT_TRUE(send(SetSSDCacheDestroy(SetSSDCacheDestroy::Mode::Safe, 5)));
    EXPECT_EQ(config(1)->bLUCacheBits, 0);
}

TEST_P(Firmware, SettingsOutlastTheRunAndModesWaitForARestart)
{
    auto parameters = senseController<SenseControllerParametersTrait>();
    parameters->bRebuildPriority = 72;
    parameters->sSecondaryBootLUN[15] = 9;
    parameters->bMaxCoalesceCommands = 7;
    parameters->bNVRAMFlags = 0x08;
    ASSERT_TRUE(send(SetControllerCommand<SetControllerParametersTrait>(parameters)));
    SetControllerCommand<SetPowerModeTrait> power;
    power.payload().dwPowerMode = 1;
    ASSERT_TRUE(send(power));

    install(Sim::formatMachine(machine()));
    EXPECT_TRUE(std::ranges::equal(senseController<SenseControllerParametersTrait>().bytes(), parameters.bytes()));
    EXPECT_FALSE(Sim::isInHbaMode(simController()));
    EXPECT_EQ(sense(GetPowerMode())->dwWarningMap, 0x11u);

    Sim::restartMachine(machine());
    EXPECT_EQ(senseController<IdentifyControllerTrait>()->bCurrentControllerMode, 1);
    EXPECT_EQ(sense(GetPowerMode())->dwPowerModeOperational, 1u);
}

TEST_P(Firmware, SlowTransformationRemembersTheOriginalDrives)
{
    std::string text = Sim::formatMachine(machine());
    install(text.insert(text.find(R"("slot")"), R"("slowTransformations": true, )"));
    ASSERT_TRUE(change(0, onDrives(config(0), {0, 1, 2, 4})));
    ASSERT_TRUE(change(1, onDrives(config(1), {0, 1, 2, 4}, 272000)));

    EXPECT_EQ(status(0)->bUnitStatus, 10);
    EXPECT_EQ(status(1)->bUnitStatus, 12);
    const auto original = sense(SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait>(1));
    EXPECT_EQ(DataDriveMap(GetParam(), original).drives(), (Numbers{0, 1, 2}));
}

TEST_P(Firmware, SmallSetsShowInTheirSenses)
{
    SetLogicalDriveCommand<LabelLogicalDriveTrait> label(1);
    label.payload().pbLogicalDriveLabel[0] = 'A';
    EXPECT_FALSE(send(label));
    label.payload().dwLogicalDriveIdentifier = config(1)->dwSignature;
    EXPECT_TRUE(send(label));
    EXPECT_STREQ(sense(SenseLogicalDriveCommand<IdentifyLogicalDriveTrait>(1))->sVolumeLabel, "A");

    SetControllerCommand<SetSurfaceAnalysisDelayTrait> surface;
    surface.payload().wDelay = 150;
    EXPECT_TRUE(send(surface));
    EXPECT_EQ(senseController<SenseSurfaceStatusTrait>()->wSurfaceDelay, 150);
    EXPECT_EQ(senseController<SenseSurfaceStatusTrait>()->bCurrentParallelScanLimit, 1);

    SetControllerCommand<SetMNPDelayTrait> monitor;
    monitor.payload().wDelay = 90;
    EXPECT_TRUE(send(monitor));
    EXPECT_EQ(senseController<SenseMNPStatusTrait>()->wMNPDelay, 90);

    SetControllerCommand<FlushDisableCacheTrait> disable;
    disable.payload().wDisableFlag = 1;
    EXPECT_TRUE(send(disable));
    EXPECT_EQ(senseController<SenseControllerCacheConfigStatusTrait>()->wCacheDisableCode, 2);

    SetControllerCommand<FailPhysicalDriveTrait> failDrive;
    failDrive.payload().wPhysicalDrive = 2;
    EXPECT_TRUE(send(failDrive));
    EXPECT_EQ(status(1)->bUnitStatus, 3);

    SetControllerCommand<ClearControllerConfigTrait> clear;
    clear.payload().dwActionBits = 1;
    EXPECT_TRUE(send(clear));
    EXPECT_EQ(configuredLogicalDrives(*senseController<IdentifyControllerTrait>()), 0);
}

TEST_P(Firmware, PortModeWaitsForARestart)
{
    simController().mixedMode = true;
    const auto modeOfFirstPort = [&] {
        return senseController<SenseSubsystemInformationTrait>()->additionalInternalPortInfo[0].bConnectionMode;
    };
    auto parameters = senseController<SenseControllerParametersTrait>();
    parameters->bConnectorMode[0] = 1;
    ASSERT_TRUE(send(SetControllerCommand<SetControllerParametersTrait>(parameters)));
    EXPECT_EQ(modeOfFirstPort(), 2);

    Sim::restartMachine(machine());
    EXPECT_EQ(modeOfFirstPort(), 1);
    EXPECT_FALSE(set(5, newVolume(0, {4})));
}

TEST(DeclaredVolumes, SizesAreCutToCylindersAndTheLastTakesTheRest)
{
    const Sim::Machine machine = Testing::machineFrom(R"({"controllers": [{"slot": 1,
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1002048}],
        "logicalDrives": [{"number": 1, "dataDrives": [0], "sizeMiB": 100}, {"number": 2, "dataDrives": [0]}]}]})");

    const auto& volumes = machine.controllers[0].logicalDrives;
    EXPECT_EQ(volumes[0].blocks, 25u * 8160);
    EXPECT_EQ(volumes[1].offset, 25u * 8160);
    EXPECT_EQ(volumes[1].blocks, 97u * 8160);
}

TEST_P(Firmware, BlinkAndEraseShowInTheirSenses)
{
    auto blink = senseController<SenseMaintenanceTrait>();
    MaintenanceFlags flags(GetParam());
    flags.set(lastDrive(), 1);
    ASSERT_TRUE(flags.writeTo(blink));
    ASSERT_TRUE(send(SetControllerCommand<SetMaintenanceTrait>(blink)));
    EXPECT_EQ(MaintenanceFlags(GetParam(), senseController<SenseMaintenanceTrait>()).get(lastDrive()), 1u);
    EXPECT_THAT(rejectedWrites(), IsEmpty());

    const auto erase = [&](std::uint16_t drive) {
        auto payload = senseController<SenseDriveEraseProgressTrait>();
        PhysicalDriveEraseStates words(GetParam());
        words.set(drive, 0x21);
        return words.writeTo(payload) && send(SetControllerCommand<EraseDriveTrait>(payload));
    };
    if (PhysicalDriveEraseStates(GetParam()).isExtended()) {
        EXPECT_FALSE(erase(0));
        EXPECT_TRUE(erase(4));
        EXPECT_EQ(PhysicalDriveEraseStates(GetParam(), senseController<SenseDriveEraseProgressTrait>()).get(4), 0x22u);
    }
}

/// Where an answer keeps what it says of each drive on a controller with many drives.
struct Tail {
    const char* array;
    std::size_t position; ///< Of the member that holds the array's offset.
    std::size_t positionWidth;
    std::size_t bytes;
    bool isPresent = true; ///< Only a controller with many drives has most of them.
};

/// Every array of the tail lies behind the fixed part, inside the structure's length, and apart from the others.
void expectTailsApart(Common::ByteView answer, std::size_t fixedLength, std::size_t totalLengthAt,
                      const std::vector<Tail>& tails)
{
    const std::uint32_t total = answer.le32(totalLengthAt);
    EXPECT_LE(total, answer.size());

    std::map<std::uint64_t, const Tail*> byPlace;
    for (const Tail& tail : tails) {
        if (!tail.isPresent)
            continue;
        const std::uint64_t begin = answer.littleEndian(tail.position, tail.positionWidth);
        EXPECT_GE(begin, fixedLength) << tail.array;
        EXPECT_LE(begin + tail.bytes, total) << tail.array;
        EXPECT_TRUE(byPlace.emplace(begin, &tail).second) << tail.array;
    }
    for (auto next = byPlace.begin(); next != byPlace.end() && std::next(next) != byPlace.end(); ++next)
        EXPECT_LE(next->first + next->second->bytes, std::next(next)->first) << next->second->array;
}

TEST_P(Firmware, PutsEachExtendedArrayInAPlaceOfItsOwnInsideTheStructure)
{
    const unsigned logical = GetParam().logicalDrives;
    const unsigned physical = GetParam().physicalDrives;
    const bool manyVolumes = logical > 32;
    const bool manyDrives = physical > 128;

    expectTailsApart(senseController<SenseControllerCacheConfigStatusTrait>().bytes(), 512, 16,
                     {{"cache disabled map", 9, 2, (logical + 7) / 8, manyVolumes}});
    expectTailsApart(senseController<SenseExpansionAbilityTrait>().bytes(), 52, 44,
                     {{"transformation capability", 40, 2, logical, manyVolumes}});
    expectTailsApart(senseController<SenseMaintenanceTrait>().bytes(), 276, 268,
                     {{"maintenance flags", 264, 2, physical, manyDrives}});
    expectTailsApart(senseController<SenseDriveEraseProgressTrait>().bytes(), 22, 12,
                     {{"physical erase states", 0, 4, 2 * physical, manyDrives},
                      {"logical erase states", 4, 4, 2 * logical, manyVolumes}});
    // The status of each volume's scan is in the tail on every controller.
    expectTailsApart(senseController<SenseSurfaceStatusTrait>().bytes(), 1448, 1422,
                     {{"surface analysis status", 1394, 4, 2 * logical},
                      {"pass time", 1398, 4, 4 * logical, manyVolumes},
                      {"pass count", 1402, 4, 4 * logical, manyVolumes},
                      {"controller resets", 1406, 4, 2 * logical, manyVolumes},
                      {"blocks reassigned", 1410, 4, 4 * logical, manyVolumes},
                      {"inconsistent block", 1414, 4, 8 * logical, manyVolumes},
                      {"current block", 1418, 4, 8 * physical, manyDrives}});
}

/// A controller of the machine file with the keys that follow its slot, and the answers of its firmware.
class AnnouncedState : public Testing::SimulatedServerTest {
protected:
    void installWith(const std::string& keys)
    {
        install(R"({"controllers": [{"slot": 1)" + keys + "}]}");
        const auto adapters =
            Core::SysMod::discoverStorageAdapters(Interface::SysMod::Discovery::IteratorDiscoveryPredicate());
        m_controller.emplace(adapters.arrayControllers.at(0), 64, 256);
    }

    template <class Trait>
    std::vector<std::uint8_t> answer()
    {
        SenseControllerCommand<Trait> sense;
        EXPECT_TRUE(sense.execute(*m_controller));
        const auto bytes = sense.buffer().bytes();
        return {bytes.begin(), bytes.end()};
    }

private:
    std::optional<ConcreteBMICDevice> m_controller;
};

enum class Answered { Identity, CacheStatus };

/// The bits under `mask` of the byte at `offset` of an answer, which a controller without the keys leaves clear.
struct AnnouncedBits {
    const char* keys;
    Answered in;
    std::size_t offset;
    std::uint8_t mask;
    std::uint8_t bits;
};

// Where the bits lie: dwYetMoreControllerFlags at 184, the feature bytes from 118, bActiveROMStatus at 133,
// wYetMoreSwappedCableFlags at 234, dwEvenMoreControllerFlags at 268 and dwEncryptionStatus at 282 of the identify
// data; bDetailedTorbelinHardwareStatus at 248 of the cache status.
constexpr AnnouncedBits kAnnouncedBits[] = {
    {R"("features": {"flashBackedCache": true})", Answered::Identity, 187, 0x80, 0x80},
    {R"("features": {"minimumMemoryRaid": true})", Answered::Identity, 184, 0x20, 0x20},
    {R"("features": {"merradoBase": true})", Answered::Identity, 120, 0x08, 0x08},
    {R"("features": {"merradoCache": true})", Answered::Identity, 121, 0x06, 0x06},
    {R"("cache": {"failsafeSpeed": true})", Answered::Identity, 271, 0x08, 0x08},
    {R"("cache": {"present": false, "failsafeSpeed": true})", Answered::Identity, 271, 0x08, 0},
    {R"("cache": {"holdsDirtyData": true})", Answered::CacheStatus, 250, 0x01, 0x01},
    {R"("zeroMemoryRaid": {"running": true})", Answered::Identity, 133, 0x20, 0x20},
    {R"("zeroMemoryRaid": {"running": true, "unsupported": true})", Answered::Identity, 269, 0x01, 0x01},
    {R"("zeroMemoryRaid": {"running": true, "refuses": "expander"})", Answered::Identity, 234, 0x7C, 0x04},
    {R"("zeroMemoryRaid": {"running": true, "refuses": "driveIndex"})", Answered::Identity, 234, 0x7C, 0x40},
    {R"("zeroMemoryRaid": {"unsupported": true, "refuses": "raid"})", Answered::Identity, 269, 0x01, 0},
    {R"("zeroMemoryRaid": {"unsupported": true, "refuses": "raid"})", Answered::Identity, 234, 0x7C, 0},
    {R"("encryption": {"factoryResetReason": 4})", Answered::Identity, 284, 0xF0, 0x40},
};

TEST_F(AnnouncedState, TheFirmwareSetsTheBitsOfWhatTheMachineFileSaysOfIt)
{
    const auto answerOf = [&](Answered in) {
        return in == Answered::Identity ? answer<IdentifyControllerTrait>()
                                        : answer<SenseControllerCacheConfigStatusTrait>();
    };
    installWith("");
    const std::vector<std::uint8_t> plain[] = {answerOf(Answered::Identity), answerOf(Answered::CacheStatus)};
    for (const AnnouncedBits& row : kAnnouncedBits) {
        EXPECT_EQ(plain[static_cast<int>(row.in)].at(row.offset) & row.mask, 0) << row.keys;
        installWith(std::string(", ") + row.keys);
        EXPECT_EQ(answerOf(row.in).at(row.offset) & row.mask, row.bits) << row.keys;
    }
}

} // namespace
