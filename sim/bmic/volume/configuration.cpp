#include "sim/bmic/volume/configuration.h"

#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

using Fault = std::optional<std::string>;

constexpr std::size_t kFixedLength = offsetof(LOGICAL_DRIVE_CONFIG, reserved5);
constexpr std::uint32_t kSeeWideMember = 0xFFFFFFFF;
constexpr std::uint16_t kMaxCylinders = 0xFFFF;
constexpr std::uint8_t kMaxSectorsPerTrack = 63;
constexpr std::uint8_t kOneParityGroup = 2;
constexpr std::uint8_t kSeveralParityGroups = 7;
constexpr std::uint8_t kBigVolume = 0x01;    // bLogicalDriveProperty
constexpr std::uint8_t kBootDisabled = 0x01; // bBIOSDisableFlag
constexpr std::uint8_t kHidden = 0x02;

struct LevelCode {
    RaidLevel level;
    std::uint16_t faultTolerance;
    std::uint8_t distribution = kOneParityGroup;
};

constexpr LevelCode kLevels[] = {
    {RaidLevel::Raid0, 0},
    {RaidLevel::Raid4, 1},
    {RaidLevel::Raid1, 2},
    {RaidLevel::Raid5, 3},
    {RaidLevel::Raid50, 3, kSeveralParityGroups},
    {RaidLevel::Raid6, 5},
    {RaidLevel::Raid60, 5, kSeveralParityGroups},
    {RaidLevel::Raid1Adm, 6},
};

/// Calls `pair` with the key, the setting and the member of everything that is stored as it comes.
template <typename Settings, typename Config, typename Pair>
void forEachSetting(Settings& settings, Config& config, Pair pair)
{
    pair("signature", settings.signature, config.dwSignature);
    pair("otherSignature", settings.otherSignature, config.dwOtherVolumeSignature);
    pair("backupTimestamp", settings.backupTimestamp, config.dwBackupTimestamp);
    pair("unitFlags", settings.unitFlags, config.bMoreUnitFlags);
    pair("property", settings.property, config.bLogicalDriveProperty);
    pair("alignment", settings.alignment, config.bLogicalDriveAlignment);
    pair("parityInitialization", settings.parityInitialization, config.bFastParityInitialization);
    pair("parityDistribution", settings.parityDistribution, config.bParityDistributionMode);
    pair("parityShift", settings.parityShift, config.bParityShiftFactor);
    pair("surfaceAnalysisControl", settings.surfaceAnalysisControl, config.bSurfaceAnalysisControl);
    pair("configurationFlags", settings.configurationFlags, config.bConfigurationFlags);
    pair("driveTypeMix", settings.driveTypeMix, config.bDriveTypeMixFlag);
    pair("version", settings.version, config.bConfigModMajorVer);
}

/// The controller counts sizes and offsets in 512-byte sectors, whatever the block size.
void encodeSize(const LogicalDrive& drive, LOGICAL_DRIVE_CONFIG& config)
{
    const std::uint64_t sectors = drive.blocks * drive.sectorsPerBlock();
    const std::uint64_t offset = drive.offset * drive.sectorsPerBlock();
    const std::uint64_t sectorsPerDrive = drive.blocksPerDrive * drive.sectorsPerBlock();
    const std::uint64_t cylinders = sectors / (LogicalDrive::kHeads * drive.sectorsPerTrack);
    DRIVE_PARAM_TABLE& geometry = config.logicalDriveParamTable;
    geometry.wMaxCylinders = std::min<std::uint64_t>(cylinders, kMaxCylinders);
    geometry.wLandingZone = geometry.wMaxCylinders;
    geometry.bMaxHeads = LogicalDrive::kHeads;
    geometry.bSectorsPerTrack = drive.sectorsPerTrack;
    if (cylinders > kMaxCylinders) {
        config.bLogicalDriveProperty |= kBigVolume;
        config.qwBigBlocksInLogicalDrive = sectors;
    }

    config.wBlockSize = drive.blockSize;
    config.dwBlocksOnVolume = saturated(sectors);
    config.dwDataOffset = saturated(offset);
    config.dwBlocksPerDrive = saturated(sectorsPerDrive);
    config.qwExtendedOffsetToData = config.dwDataOffset == kSeeWideMember ? offset : 0;
    config.qwExtendedBlocksPerDrive = config.dwBlocksPerDrive == kSeeWideMember ? sectorsPerDrive : 0;
}

std::uint64_t statedSize(const LOGICAL_DRIVE_CONFIG& config)
{
    const DRIVE_PARAM_TABLE& geometry = config.logicalDriveParamTable;
    if (geometry.wMaxCylinders == kMaxCylinders && config.qwBigBlocksInLogicalDrive != 0)
        return config.qwBigBlocksInLogicalDrive;
    return std::uint64_t{geometry.wMaxCylinders} * geometry.bMaxHeads * geometry.bSectorsPerTrack;
}

Fault decodeSize(const LOGICAL_DRIVE_CONFIG& config, LogicalDrive& drive)
{
    const DRIVE_PARAM_TABLE& geometry = config.logicalDriveParamTable;
    if (geometry.bMaxHeads != LogicalDrive::kHeads || geometry.bSectorsPerTrack == 0 ||
        geometry.bSectorsPerTrack > kMaxSectorsPerTrack || statedSize(config) == 0)
        return "the geometry is not valid";
    const unsigned blockSize = config.wBlockSize != 0 ? config.wBlockSize.value() : BlockStore::kSectorSize;
    if (blockSize % BlockStore::kSectorSize != 0)
        return "the block size is not a multiple of 512";
    const std::uint64_t sectorsPerBlock = blockSize / BlockStore::kSectorSize;
    const std::uint64_t offset =
        config.dwDataOffset == kSeeWideMember ? config.qwExtendedOffsetToData.value() : config.dwDataOffset.value();
    if (offset % sectorsPerBlock != 0)
        return "the data offset is not on a whole block";

    // A geometry that comes back as it was sensed keeps the blocks beyond its last whole cylinder. A volume holds
    // whole blocks only.
    if (blockSize != drive.blockSize || statedSize(config) != statedSize(encodeConfiguration(drive)))
        drive.blocks = statedSize(config) / sectorsPerBlock;
    drive.sectorsPerTrack = geometry.bSectorsPerTrack;
    drive.blockSize = blockSize;
    drive.offset = offset / sectorsPerBlock;
    if (drive.blocks == 0)
        return "the size is less than one block";
    return std::nullopt;
}

Fault decodeLevel(const LOGICAL_DRIVE_CONFIG& config, LogicalDrive& drive)
{
    const auto code = std::ranges::find_if(kLevels, [&](const LevelCode& row) {
        return row.faultTolerance == config.wFaultToleranceMode && row.distribution == config.bDataDistributionMode;
    });
    if (code == std::end(kLevels))
        return "no such RAID level";

    drive.raid = code->level;
    drive.parityGroups = code->distribution == kSeveralParityGroups ? config.bNumberOfParityGroups : 0;
    drive.stripBlocks = config.wDistribution;
    return std::nullopt;
}

std::optional<ByteView> sentMap(const BmicRequest& request, ByteView fixedForm, std::size_t offset)
{
    if (!hasManyPhysicalDrives(request.controller))
        return fixedForm;
    return tailOf(request, kFixedLength, offset, (request.controller.maxPhysicalDrives + 7) / 8);
}

Fault decodeDrives(const BmicRequest& request, const LOGICAL_DRIVE_CONFIG& config, LogicalDrive& drive)
{
    const auto data = sentMap(request, config.pbBigDriveAssignmentMap, config.wOffsetToExtendedDriveAssignmentMap);
    const auto spares = sentMap(request, config.pbBigSpareAssignmentMap, config.wOffsetToExtendedSpareAssignmentMap);
    if (!data || !spares)
        return "a drive map lies outside the transfer";

    drive.dataDrives = numbersIn(*data);
    drive.spareDrives = numbersIn(*spares);
    if (drive.dataDrives.size() != config.wAssignedDrives)
        return "wAssignedDrives disagrees with the map of data drives";
    return std::nullopt;
}

void decodeSettings(const LOGICAL_DRIVE_CONFIG& config, LogicalDrive& drive)
{
    auto& settings = drive.state<VolumeSettings>();
    // A signature written back as the controller made it up stays made up: writing it changes nothing.
    const bool keepsMadeUpSignature = settings.signature == 0 && config.dwSignature == signatureOf(drive);
    forEachSetting(settings, config, [](const char*, auto& setting, const auto& member) { setting = member; });
    if (keepsMadeUpSignature)
        settings.signature = 0;
    settings.property &= ~kBigVolume;
    settings.bootDisabled = config.bBIOSDisableFlag & kBootDisabled;
    drive.hidden = config.bBIOSDisableFlag & kHidden;
}

auto layoutOf(const LogicalDrive& drive)
{
    return std::tuple(drive.blocks, drive.stripBlocks, drive.dataDriveCount());
}

const StoredState<LogicalDrive, VolumeSettings> kStored;

} // namespace

void VolumeSettings::describe(Keys& keys)
{
    const LOGICAL_DRIVE_CONFIG unused{};
    forEachSetting(*this, unused, [&](const char* key, auto& setting, const auto&) { keys(key, setting); });
    keys("bootDisabled", bootDisabled);
}

std::uint32_t signatureOf(const LogicalDrive& drive)
{
    // Hosts pair split mirrors by signature, and 0 stands for no partner.
    constexpr std::uint32_t kMadeUp = 0x01000000;
    const std::uint32_t stated = drive.state<VolumeSettings>().signature;
    return stated != 0 ? stated : kMadeUp | getBig(drive.identifier, drive.identifier.size() - 3, 3);
}

LOGICAL_DRIVE_CONFIG encodeConfiguration(const LogicalDrive& drive)
{
    LOGICAL_DRIVE_CONFIG config{};
    const auto& settings = drive.state<VolumeSettings>();
    forEachSetting(settings, config, [](const char*, const auto& setting, auto& member) { member = setting; });
    config.dwSignature = signatureOf(drive);
    config.bBIOSDisableFlag = (settings.bootDisabled ? kBootDisabled : 0) | (drive.hidden ? kHidden : 0);

    const LevelCode& code = *std::ranges::find(kLevels, drive.raid, &LevelCode::level);
    config.wFaultToleranceMode = code.faultTolerance;
    config.bDataDistributionMode = code.distribution;
    config.bNumberOfParityGroups = drive.parityGroups;
    config.wDistribution = drive.stripBlocks;
    config.wAssignedDrives = drive.dataDrives.size();
    config.wDrivesConsumedForFaultTolerance = drive.dataDrives.size() - drive.dataDriveCount();
    encodeSize(drive, config);
    return config;
}

Outcome answerConfiguration(BmicRequest& request, const LogicalDrive* drive)
{
    const Controller& controller = request.controller;
    Answer<LOGICAL_DRIVE_CONFIG> answer(controller);
    if (drive) {
        *answer = encodeConfiguration(*drive);
        answer->wPhysicalDrives = std::ranges::count_if(controller.devices, &Device::isDisk);
        AmendConfiguration::run(controller, *drive, *answer);
    } else {
        // A number that holds no logical drive reads as a template of one, with the strip that the controller proposes
        // for a new one, which the creation of a volume whose strip is not its own to choose keeps.
        answer->wDistribution =
            std::min<unsigned>(LogicalDrive().stripBlocks, controller.state<Limits>().maxStripBlocks);
    }
    answer->dwFixedStructureLength = kFixedLength;
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->wMaximumPhysicalDrivesPerLogicalUnit = maxDrivesPerArray(controller);
    answer.putDrives(drive ? drive->dataDrives : Numbers(), answer->pbBigDriveAssignmentMap,
                     answer->wOffsetToExtendedDriveAssignmentMap);
    answer.putDrives(drive ? drive->spareDrives : Numbers(), answer->pbBigSpareAssignmentMap,
                     answer->wOffsetToExtendedSpareAssignmentMap);
    return answer.deliver(request);
}

Fault decodeConfiguration(const BmicRequest& request, LogicalDrive& drive)
{
    const auto config = request.payload<LOGICAL_DRIVE_CONFIG>();
    const auto layoutBefore = layoutOf(drive);
    if (Fault fault = decodeSize(config, drive))
        return fault;
    if (Fault fault = decodeLevel(config, drive))
        return fault;
    if (Fault fault = decodeDrives(request, config, drive))
        return fault;

    decodeSettings(config, drive);
    if (layoutOf(drive) != layoutBefore)
        drive.blocksPerDrive = drive.neededBlocksPerDrive();
    return std::nullopt;
}

} // namespace Sim
