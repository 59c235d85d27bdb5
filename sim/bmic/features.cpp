#include "sim/bmic/features.h"

#include "commands/payloads/controller_identity.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

/// What the bits say of a controller when they are set.
enum class Meaning { Has, Lacks };

struct FeatureRow {
    Feature feature;
    std::string_view key;
    bool byDefault;
    std::size_t offset; ///< In the identify data.
    std::uint32_t bits; ///< Often two: supported, and enabled.
    Meaning meaning = Meaning::Has;
};

constexpr std::size_t kAdgSupport = offsetof(IDENTIFY_CONTROLLER, bADGSupport);
constexpr std::size_t kFeatures = offsetof(IDENTIFY_CONTROLLER, pbFeaturesSupported);
constexpr std::size_t kMore = offsetof(IDENTIFY_CONTROLLER, bMoreControllerFlags);
constexpr std::size_t kYetMore = offsetof(IDENTIFY_CONTROLLER, dwYetMoreControllerFlags);
constexpr std::size_t kEvenMore = offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags);
constexpr std::size_t kExtra = offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags);

constexpr FeatureRow kRows[] = {
    {Feature::Raid5, "raid5", true, kYetMore, 1U << 0, Meaning::Lacks},
    {Feature::Raid6, "raid6", true, kAdgSupport, 0xC0},
    {Feature::Raid50, "raid50", true, kFeatures + 1, 0x0C},
    {Feature::Raid60, "raid60", true, kFeatures + 1, 0x30},
    {Feature::TripleMirror, "tripleMirror", true, kFeatures + 5, 0x03},
    {Feature::ParityGroups, "parityGroups", true, kYetMore, 1U << 4},
    {Feature::LargeLogicalDrives, "largeLogicalDrives", true, kMore, 1U << 7},
    {Feature::LargePhysicalDrives, "largePhysicalDrives", true, kEvenMore, 1U << 9},
    {Feature::Transformation, "transformation", true, kFeatures, 0x30},
    {Feature::ExpansionAbility, "expansionAbility", true, kYetMore, 1U << 22},
    {Feature::MoveLogicalDrive, "moveLogicalDrive", true, kFeatures + 4, 0x0C},
    {Feature::Reorder, "reorder", true, kYetMore, 1U << 2},
    {Feature::SplitMirror, "splitMirror", true, kFeatures, 0xC0},
    {Feature::OnlineSplitMirror, "onlineSplitMirror", true, kFeatures + 4, 0xC0},
    {Feature::Rollback, "rollback", true, kEvenMore, 1U << 22},
    {Feature::RoamingSpares, "roamingSpares", true, kEvenMore, 1U << 18},
    {Feature::RapidParityInitialization, "rapidParityInitialization", true, kEvenMore, 1U << 16},
    {Feature::EnhancedParityInitialization, "enhancedParityInitialization", true, kEvenMore, 1U << 23},
    {Feature::RapidRebuild, "rapidRebuild", true, kEvenMore, 1U << 29},
    {Feature::Overprovisioning, "overprovisioning", true, kExtra, 1U << 2},
    {Feature::IoBypass, "ioBypass", true, kEvenMore, 1U << 17},
    {Feature::SsdCaching, "ssdCaching", true, kFeatures + 6, 0x9F},
    {Feature::SplitCache, "splitCache", false, kEvenMore, 1U << 13},
    {Feature::CacheWithoutBattery, "cacheWithoutBattery", true, kYetMore, 1U << 27},
    {Feature::FlashBackedCache, "flashBackedCache", false, kYetMore, 1U << 31},
    {Feature::MinimumMemoryRaid, "minimumMemoryRaid", false, kYetMore, 1U << 5},
    {Feature::CacheOperations, "cacheOperations", true, kExtra, 1U << 7, Meaning::Lacks},
    {Feature::VideoOnDemand, "videoOnDemand", true, kFeatures, 0x0C},
    {Feature::LatencyScheduler, "latencyScheduler", true, kEvenMore, 1U << 30},
    {Feature::SurfaceDelay, "surfaceDelay", true, kYetMore, 1U << 11, Meaning::Lacks},
    {Feature::BootVolume, "bootVolume", true, kYetMore, 1U << 28},
    {Feature::ClearConfiguration, "clearConfiguration", true, kExtra, 1U << 3},
    {Feature::HbaMode, "hbaMode", true, kYetMore, 1U << 25},
    {Feature::PowerModes, "powerModes", true, kFeatures + 10, 0x07},
    {Feature::DriveErase, "driveErase", true, kFeatures, 0x03},
    {Feature::LogicalDriveErase, "logicalDriveErase", true, kExtra, 1U << 6, Meaning::Lacks},
    {Feature::ControllerSanitize, "controllerSanitize", true, kExtra, 1U << 11},
    {Feature::WearGauge, "wearGauge", true, kEvenMore, 1U << 12},
    {Feature::Encryption, "encryption", true, kFeatures + 8, 0x7D},
    {Feature::EncryptedIoBypass, "encryptedIoBypass", true, 0, 0}, // A bit of those of `Encryption`.
    {Feature::PortInformation, "portInformation", true, kMore, 1U << 5},
    {Feature::LongConnectorNames, "longConnectorNames", true, kExtra, 1U << 15},
    {Feature::RightPhys, "rightPhys", true, kExtra, 1U << 4},
    {Feature::DualDomain, "dualDomain", true, kFeatures + 1, 0xC0},
    {Feature::MultiPath, "multiPath", false, kYetMore, 1U << 17},
    {Feature::CommandQueuing, "commandQueuing", true, kYetMore, 1U << 9},
    {Feature::LaterFlags, "laterFlags", true, kYetMore, 1U << 20},
    {Feature::NativeBlocks4K, "nativeBlocks4K", true, 0, 0},
    {Feature::MerradoBase, "merradoBase", false, kFeatures + 2, 0x08},
    {Feature::MerradoCache, "merradoCache", false, kFeatures + 3, 0x06},
};

/// Older firmware announces split mirrors here; ours does so in both places.
constexpr std::uint8_t kSplitMirrorFlag = 0x10;

/// Of the encryption byte of the features: encrypted logical drives may take the I/O bypass path.
constexpr std::size_t kEncryptionFeatures = 8;
constexpr std::uint8_t kEncryptedIoBypassFlag = 0x08;

struct FeatureSwitches {
    static constexpr std::string_view kKey = "features";

    std::map<Feature, bool> supported;

    FeatureSwitches()
    {
        for (const FeatureRow& row : kRows)
            supported[row.feature] = row.byDefault;
    }

    void describe(Keys& keys)
    {
        for (const FeatureRow& row : kRows)
            keys(row.key, supported[row.feature]);
    }
};

const StoredState<Controller, FeatureSwitches> kStoredSwitches;
const StoredState<Controller, Limits> kStoredLimits;

} // namespace

bool supports(const Controller& controller, Feature feature)
{
    return controller.state<FeatureSwitches>().supported.at(feature);
}

void setSupport(Controller& controller, Feature feature, bool supported)
{
    controller.state<FeatureSwitches>().supported[feature] = supported;
}

void announceFeatures(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const ByteSpan bytes(reinterpret_cast<std::uint8_t*>(&identity), sizeof identity);
    for (const FeatureRow& row : kRows) {
        if (supports(controller, row.feature) == (row.meaning == Meaning::Has))
            putLittle(bytes, row.offset, sizeof row.bits, getLittle(bytes, row.offset, sizeof row.bits) | row.bits);
    }
    if (supports(controller, Feature::SplitMirror))
        identity.bMoreControllerFlags |= kSplitMirrorFlag;
    if (!supports(controller, Feature::EncryptedIoBypass))
        identity.pbFeaturesSupported[kEncryptionFeatures] &= static_cast<std::uint8_t>(~kEncryptedIoBypassFlag);
}

void Limits::describe(Keys& keys)
{
    keys("maxDrivesPerArray", maxDrivesPerArray);
    keys("maxStripBlocks", maxStripBlocks);
    keys("maxFullStripeMiB", maxFullStripeMiB);
    keys("ssdCachingVersion", ssdCachingVersion);
    keys("ssdCacheHeaderBytes", ssdCacheHeaderBytes);
}

unsigned maxDrivesPerArray(const Controller& controller)
{
    const unsigned stated = controller.state<Limits>().maxDrivesPerArray;
    return stated ? stated : controller.maxPhysicalDrives;
}

} // namespace Sim
