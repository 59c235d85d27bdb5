#pragma once

#include "sim/model/controller.h"

struct IDENTIFY_CONTROLLER;

namespace Sim {

/// What a controller may or may not be able to do. In the machine file: "features": {"raid6": false}.
enum class Feature {
    Raid5,
    Raid6,
    Raid50,
    Raid60,
    TripleMirror,
    ParityGroups,
    LargeLogicalDrives,
    LargePhysicalDrives,
    Transformation,
    ExpansionAbility,
    MoveLogicalDrive,
    Reorder,
    SplitMirror,
    OnlineSplitMirror,
    Rollback,
    RoamingSpares,
    RapidParityInitialization,
    EnhancedParityInitialization,
    RapidRebuild,
    Overprovisioning,
    IoBypass,
    SsdCaching,
    SplitCache,
    CacheWithoutBattery,
    FlashBackedCache,
    MinimumMemoryRaid,
    CacheOperations,
    VideoOnDemand,
    LatencyScheduler,
    SurfaceDelay,
    BootVolume,
    ClearConfiguration,
    HbaMode,
    PowerModes,
    DriveErase,
    LogicalDriveErase,
    ControllerSanitize,
    WearGauge,
    Encryption,
    EncryptedIoBypass, ///< Encrypted logical drives may take the I/O bypass path; announced only with `Encryption`.
    PortInformation,
    LongConnectorNames,
    RightPhys,
    DualDomain,
    MultiPath,
    CommandQueuing,
    LaterFlags,
    NativeBlocks4K,
    // Of the family of the Felwick and the Merrado alone.
    MerradoBase,
    MerradoCache,
};

bool supports(const Controller& controller, Feature feature);
void setSupport(Controller& controller, Feature feature, bool supported);

/// Sets the bits that announce the controller's features.
void announceFeatures(const Controller& controller, IDENTIFY_CONTROLLER& identity);

/// The numbers that go with the features.
struct Limits {
    static constexpr unsigned kMinStripBlocks = 16;

    unsigned maxDrivesPerArray = 0; ///< 0: as many as the controller supports.
    std::uint16_t maxStripBlocks = 2048;
    unsigned maxFullStripeMiB = 32;
    std::uint8_t ssdCachingVersion = 2;
    /// The caching memory that each SSD cache holds besides its cache lines.
    std::uint16_t ssdCacheHeaderBytes = 0;

    void describe(Keys& keys);
};

unsigned maxDrivesPerArray(const Controller& controller);

} // namespace Sim
