// What a controller can do, from the flags of its identify data.
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"
#include "schema/capability_mask.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kEncryption = featureBit(8, 0);
constexpr IdentityBit kSanitize = extraFlag(11);
constexpr IdentityBit kIoBypass = evenMoreFlag(17);
constexpr IdentityBit kReorderCommand = yetMoreFlag(2);
constexpr IdentityBit kMinimumMemoryRaid = yetMoreFlag(5);
constexpr IdentityBit kZmrRomActive = romStatusBit(5);
constexpr IdentityBit kSplitCacheAllocationError = evenMoreFlag(26);
constexpr IdentityBit kFelwickHotPlugEnabled = featureBit(2, 1);
constexpr IdentityBit kMerradoBaseSupport = featureBit(2, 3);

// The values of bADGSupport that stand for RAID 6.
constexpr std::uint8_t kFirstAdgCode = 0xC0;
constexpr std::uint8_t kLastAdgCode = 0xC9;

constexpr IdentityFlag kFeaturesOfEveryMode[] = {
    {ATTR_NAME_BOOT_VOLUME_SUPPORTED, yetMoreFlag(28)},
    {ATTR_NAME_IS_WEMBA_SUPPORTED, evenMoreFlag(7)},
    {ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, evenMoreFlag(9)},
    {ATTR_NAME_GASGAUGE_SUPPORTED, evenMoreFlag(12)},
    {ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, extraFlag(3)},
    {ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, extraFlag(4)},
    {ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, extraFlag(15)},
};

constexpr IdentityFlag kRaidFeatures[] = {
    {ATTR_NAME_VOD_SUPPORTED, featureBit(0, 2)},
    {ATTR_NAME_VOD_ENABLED, featureBit(0, 3)},
    {ATTR_NAME_ACE_SUPPORTED, featureBit(0, 4)},
    {ATTR_NAME_ACE_ENABLED, featureBit(0, 5)},
    {ATTR_NAME_RAID_50_SUPPORTED, featureBit(1, 2)},
    {ATTR_NAME_RAID_50_ENABLED, featureBit(1, 3)},
    {ATTR_NAME_RAID_60_SUPPORTED, featureBit(1, 4)},
    {ATTR_NAME_RAID_60_ENABLED, featureBit(1, 5)},
    {ATTR_NAME_DUAL_DOMAIN_SUPPORTED, featureBit(1, 6)},
    {ATTR_NAME_DUAL_DOMAIN_ENABLED, featureBit(1, 7)},
    {ATTR_NAME_MOVE_LUN_SUPPORTED, featureBit(4, 2)},
    {ATTR_NAME_MOVE_LUN_ENABLED, featureBit(4, 3)},
    {ATTR_NAME_LUN_PROFILING_SUPPORTED, featureBit(4, 4)},
    {ATTR_NAME_LUN_PROFILING_ENABLED, featureBit(4, 5)},
    {ATTR_NAME_NWAY_MIRRORING_SUPPORTED, featureBit(5, 0)},
    {ATTR_NAME_NWAY_MIRRORING_ENABLED, featureBit(5, 1)},

    {ATTR_NAME_RECOVERY_ROM_SUPPORTED, !romStatusBit(4)},

    {ATTR_NAME_PARITY_RAID_SUPPORTED, !yetMoreFlag(0)},
    {ATTR_NAME_MPG_SUPPORTED, yetMoreFlag(4)},
    {ATTR_NAME_MINIMUM_MEMORY_RAID, kMinimumMemoryRaid},
    {ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES, yetMoreFlag(6)},
    {ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES, yetMoreFlag(8)},
    {ATTR_NAME_NCQ_SUPPORTED, yetMoreFlag(9)},
    {ATTR_NAME_ALTERNATE_ORX_CACHE_ALGORITHM, yetMoreFlag(10)},
    {ATTR_NAME_ALTERNATE_ORX_SURFACE_DELAY_ALGORITHM, kAlternateSurfaceDelay},
    {ATTR_NAME_ALTERNATE_ORX_PREFERRED_PATH_ALGORITHM, yetMoreFlag(12)},
    {ATTR_NAME_MULTI_PATH_SUPPORTED, yetMoreFlag(17)},
    {ATTR_NAME_ZONING_ENABLED, yetMoreFlag(19)},
    {ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE, yetMoreFlag(27)},

    {ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, evenMoreFlag(16)},
    {ATTR_NAME_ROAMING_SPARES_SUPPORTED, evenMoreFlag(18)},
    {ATTR_NAME_IS_ROLLBACK_SUPPORTED, evenMoreFlag(22)},
    {ATTR_NAME_ENHANCED_RPI_SUPPORTED, evenMoreFlag(23)},
    {ATTR_NAME_RAPID_REBUILD_SUPPORTED, evenMoreFlag(29)},
    {ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED, evenMoreFlag(30)},

    {ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED, extraFlag(2)},
    {ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, !extraFlag(6)},
    {ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, !extraFlag(7)},
    {ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED, extraFlag(10)},
};

constexpr IdentityFlag kSplitMirrorFeatures[] = {
    {ATTR_NAME_SPLIT_MIRROR_SUPPORTED, featureBit(0, 6)},
    {ATTR_NAME_SPLIT_MIRROR_ENABLED, featureBit(0, 7)},
    {ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED, featureBit(4, 6)},
    {ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED, featureBit(4, 7)},
};

constexpr IdentityFlag kMerradoGroupFeatures[] = {
    {ATTR_NAME_FIRMWARE_SUPPORTS_FELWICK_HOTPLUG, featureBit(2, 0)},
    {ATTR_NAME_FIRMWARE_ENABLES_FELWICK_HOTPLUG, kFelwickHotPlugEnabled},
    {ATTR_NAME_MERRADO_BASE_SUPPORT, kMerradoBaseSupport},
    {ATTR_NAME_MERRADO_ACCEL_PCI_INSTALLED, featureBit(2, 4)},
    {ATTR_NAME_MERRADO_ACCEL_PCI_FUNCTIONAL, featureBit(2, 5)},
    {ATTR_NAME_MERRADO_I2C_FUNCTIONAL, featureBit(2, 6)},
    {ATTR_NAME_MERRADO_SAS_SUPPORTED, featureBit(2, 7)},
    {ATTR_NAME_MERRADO_SAS_ENABLED, featureBit(3, 0)},
    {ATTR_NAME_MERRADO_CACHE_SUPPORTED, kMerradoCacheSupported},
    {ATTR_NAME_MERRADO_CACHE_INSTALLED, kMerradoCacheInstalled},
};

constexpr std::uint32_t kChecksumStatusBits = 0x03; // dwEvenMoreControllerFlags
constexpr Core::Choice kChecksumStatuses[] = {
    {0, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK},
    {1, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID},
    {2, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP},
    {3, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED},
};

void publishFeaturesOfEveryMode(Controller& controller, const Identity& identity)
{
    publishFlags(controller, identity, kFeaturesOfEveryMode);
    controller.SetFlag(ATTR_NAME_ENCRYPTION_SUPPORTED,
                       kEncryption.holdsFor(identity) && Schema::capabilityMask().m_EncryptionSupport);

    // Until the controller's parameters have been read.
    controller.SetFlag(ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED, false);
}

void publishFaults(Controller& controller, const Identity& identity)
{
    if (const auto flags = evenMoreControllerFlags(identity)) {
        controller.SetAttribute(ATTR_NAME_NVRAM_CHECKSUM_STATUS,
                                Core::valueFor(kChecksumStatuses, *flags & kChecksumStatusBits));
    }
    if (kSplitCache.holdsFor(identity) && kSplitCacheAllocationError.holdsFor(identity))
        controller.SetFlag(ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, true);
}

void publishRaidFeatures(Controller& controller, const Identity& identity)
{
    publishFlags(controller, identity, kRaidFeatures);

    const auto& mask = Schema::capabilityMask();
    controller.SetFlag(ATTR_NAME_CONTROLLER_SKORVA_SUPPORTED, kSanitize.holdsFor(identity) && mask.m_SanitizeSupport);
    controller.SetFlag(ATTR_NAME_IO_BYPASS_SUPPORTED, kIoBypass.holdsFor(identity) && mask.m_FendrelSupport);

    // Older firmware has the command, but no flag for it.
    controller.SetFlag(ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,
                       kReorderCommand.holdsFor(identity) || !controller.IsMoreControllerFlagsBit5Set());
    controller.SetFlag(ATTR_NAME_IS_ADG_SUPPORTED,
                       identity.bADGSupport >= kFirstAdgCode && identity.bADGSupport <= kLastAdgCode);
    controller.SetFlag(ATTR_NAME_CONTROLLER_ZMR_MODE, kMinimumMemoryRaid.holdsFor(identity) &&
                                                          kZmrRomActive.holdsFor(identity) &&
                                                          identity.bDaughterboardType == 0);
    controller.SetFlag(ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
                       identity.bSwappedCableFlags != 0 || identity.bMoreSwappedCableFlags != 0);
}

void publishMerradoGroupFeatures(Controller& controller, const Identity& identity)
{
    publishFlags(controller, identity, kMerradoGroupFeatures);
    if (kMerradoBaseSupport.holdsFor(identity)) {
        controller.AddAttribute(ATTR_NAME_MERRADO_OPTION_ROM_FW_REVISION, fieldText(identity.sOptionRomFWRev));
        controller.SetAttribute(ATTR_NAME_MERRADO_OPTION_ROM_FW_BUILD, identity.wOptionRomFWBuild);
    }
}

/// What depends on the family or the model as well as on the flags.
void publishModelFeatures(Controller& controller, const Identity& identity)
{
    const std::string family = controller.GetValueFor(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    const bool isFelwick = family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELWICK;
    const bool inMerradoGroup = isFelwick || family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO ||
                                family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO;
    if (inMerradoGroup)
        publishMerradoGroupFeatures(controller, identity);
    publishFlags(controller, identity, kSplitMirrorFeatures, !inMerradoGroup);
    controller.SetFlag(ATTR_NAME_HOTPLUG_SUPPORTED, !isFelwick || kFelwickHotPlugEnabled.holdsFor(identity));

    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_QUELMAR)) {
        controller.SetFlag(ATTR_NAME_VOD_SUPPORTED, true);
        controller.SetFlag(ATTR_NAME_VOD_ENABLED, true);
    }
}

} // namespace

void readFeatureSupport(Controller& controller, const Common::copy_ptr<Identity>& identify)
{
    const Identity& identity = *identify;
    controller.UpdateIdentifyFlags(identify, ReadArrayControllerInfo::isNotInHbaMode(identity));

    readBoardIdentity(controller, identity);
    publishFaults(controller, identity);
    publishFeaturesOfEveryMode(controller, identity);
    if (controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED)) {
        readEncryptionStatus(controller, identity);
        readEncryptionPages(controller);
    }

    if (ReadArrayControllerInfo::isNotInHbaMode(identity)) {
        readLimits(controller, identify);
        publishRaidFeatures(controller, identity);
        publishModelFeatures(controller, identity);
        readSSDCaching(controller, identity);
    }
}

} // namespace Operations::ControllerInfo
