// The identity of the controller, with what its flags, redundancy bytes and drive maps mean.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "operations/info/controller/read_controller_info.h"
#include "schema/controller/array_controller.h"

#include <bit>

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;
using enum DriveKind;
using enum Entry;

constexpr BitRow kSwappedCableFlags[] = {
    {0, ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED, Informational},
    {1, ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED, Informational},
    {2, ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT, Critical},
    {3, ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING, Critical},
    {4, ATTR_VALUE_SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT, Informational},
    {5, ATTR_VALUE_SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT, Critical},
    {6, ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED, Warning},
    {7, ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT,
     Warning},
};

constexpr BitRow kMoreSwappedCableFlags[] = {
    {0, ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED, Warning},
    {1, ATTR_VALUE_SWAPPED_CABLE_FLAG_ACL_DATA_LUN_CONFLICT, Warning},
    {2, ATTR_VALUE_SWAPPED_CABLE_FLAG_INSUFFICIENT_ACL_RESOURCES, Warning},
    {3, ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_ADG_DRIVE_DETECTED, Warning},
    {4, ATTR_VALUE_SWAPPED_CABLE_FLAG_PHYSICAL_DRIVE_WITH_UNSUPPORTED_ADG_DRIVE_DETECTED, Warning},
    {5, ATTR_VALUE_SWAPPED_CABLE_FLAG_DEVICE_TABLE_OVERFLOWED, Critical},
    {6, ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_CABLING_ON_AN_UNSUPPORTED_CONTROLLER, Critical},
    {7, ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_PATH_OVERFLOW_FROM_EXCESS_CABLING, Critical},
};

constexpr BitRow kYetMoreSwappedCableFlags[] = {
    {0, ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_MIXED_IO_MODULES_CABLED, Informational},
    {1, ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_DIRECT_LOOPBACK, Informational},
};

constexpr BitRow kExpandDisableCodes[] = {
    {0, ATTR_VALUE_EXPAND_DISABLE_CODE_EXPAND_NOT_NEEDED},
    {1, ATTR_VALUE_EXPAND_DISABLE_CODE_MISSING_CACHE_BOARD},
    {2, ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS},
    {3, ATTR_VALUE_EXPAND_DISABLE_CODE_CACHE_PERMANENTLY_DISABLED},
    {4, ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED},
    {5, ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_DISCHARGED},
    {6, ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_REMOVED},
    {7, ATTR_VALUE_EXPAND_DISABLE_CODE_REBUILD_RUNNING},
};

constexpr BitRow kSupportedRedundancyModes[] = {
    {0, ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ACTIVE_STANDBY},
    {1, ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_PRIMARY_SECONDARY},
    {2, ATTR_VALUE_SUPPORTS_DISABLE_OTHER_CONTROLLER_TRUE},
    {3, ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ASYMMETRICAL_ACTIVE_ACTIVE},
    {4, ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_SYMMETRICAL_ACTIVE_ACTIVE},
};

constexpr BitRow kRedundancyModes[] = {
    {0, ATTR_VALUE_REDUNDANCY_MODE_ACTIVE_STANDBY},
    {1, ATTR_VALUE_REDUNDANCY_MODE_PRIMARY_SECONDARY},
    {3, ATTR_VALUE_REDUNDANCY_MODE_ASYMMETRICAL_ACTIVE_ACTIVE},
};

/// Where the controller sits is told in both states of the bit.
constexpr BitRow kRedundancyStatus[] = {
    {0, ATTR_VALUE_CONTROLLER_STATUS_LOCATION_INTERNAL, None, ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL},
    {1, ATTR_VALUE_CONTROLLER_STATUS_REDUNDANT_CONTROLLER_DETECTED},
    {2, ATTR_VALUE_CONTROLLER_STATUS_PREFERRED},
    {3, ATTR_VALUE_CONTROLLER_STATUS_REALLY_ASYMMETRICAL_ACTIVE_ACTIVE},
};

constexpr BitRow kControllerFlags[] = {
    {0, ATTR_VALUE_CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED, Warning},
    {1, ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE, Warning},
    {2, ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX},
    {3, ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED},
    {4, ATTR_VALUE_CONTROLLER_FLAG_DAISY_CHAIN_SUPPORTED},
    {5, ATTR_VALUE_CONTROLLER_FLAG_SNAPSHOTS_SUPPORTED},
    {6, ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED},
    {7, ATTR_VALUE_CONTROLLER_FLAG_BIG_MAPS_SUPPORTED},
};

constexpr BitRow kMoreControllerFlags[] = {
    {0, ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED},
    {1, ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH, Warning},
    {2, ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2, Warning},
    {3, ATTR_VALUE_CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED},
    {4, ATTR_VALUE_CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED},
    {5, ATTR_VALUE_CONTROLLER_FLAG_SAS_SUPPORTED},
    {6, ATTR_VALUE_CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED},
    {7, ATTR_VALUE_CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED},
};

constexpr BitRow kYetMoreControllerFlags[] = {
    {0, ATTR_VALUE_CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED, Informational},
    {1, ATTR_VALUE_CONTROLLER_FLAG_SAS_OBDR_SUPPORTED},
    {2, ATTR_VALUE_CONTROLLER_FLAG_SAS_REORDER_LUNS_SUPPORTED},
    {3, ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED, Warning},
    {4, ATTR_VALUE_CONTROLLER_FLAG_MULTIPLE_PARITY_GROUPS_SUPPORTED},
    {5, ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER},
    {6, ATTR_VALUE_CONTROLLER_FLAG_ONE_OR_MORE_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING},
    {7, ATTR_VALUE_CONTROLLER_FLAG_ALL_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING},
    {8, ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_PORT_CABLING_IS_FULLY_REDUNDANT},
    {9, ATTR_VALUE_CONTROLLER_FLAG_NCQ_SUPPORTED},
    {10, ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_ORX_CACHE_ALGORITHM_SUPPORTED},
    {11, ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_ORX_SURFACE_DELAY_ALGORITHM_SUPPORTED},
    {12, ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_ORX_PREFERRED_PATH_ALGORITHM_SUPPORTED},
    {13, ATTR_VALUE_CONTROLLER_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED},
    {14, ATTR_VALUE_CONTROLLER_FLAG_DRIVE_WRITE_CACHE_ENABLE_SUPPORTED},
    {15, ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_READ_SUPPORTED},
    {16, ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_WRITE_SUPPORTED},
    {17, ATTR_VALUE_CONTROLLER_FLAG_MULTI_DOMAIN_SUPPORTED},
    {18, ATTR_VALUE_CONTROLLER_FLAG_SAS_ZONING_SUPPORTED},
    {19, ATTR_VALUE_CONTROLLER_FLAG_USING_DYNAMIC_DEVICE_NUMBERING_SCHEME},
    {20, ATTR_VALUE_CONTROLLER_FLAG_FIXED_FIELDS_LENGTH_SUPPORTED},
    {21, ATTR_VALUE_CONTROLLER_FLAG_SET_PHY_LOSS_INFORMATION_SUPPORTED},
    {22, ATTR_VALUE_CONTROLLER_FLAG_SENSE_EXPANSION_ABILITY_SUPPORTED},
    {23, ATTR_VALUE_CONTROLLER_FLAG_EJECT_ACCEPT_SUPPORTED},
    {25, ATTR_VALUE_CONTROLLER_FLAG_HBA_MODE_SUPPORTED},
    {26, ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_IS_SOFTWARE_RAID},
    {27, ATTR_VALUE_CONTROLLER_FLAG_CACHE_CONFIG_FLAGS_SUPPORTED},
    {28, ATTR_VALUE_CONTROLLER_FLAG_BOOT_VOLUME_SUPPORTED},
    {29, ATTR_VALUE_CONTROLLER_FLAG_PERIODIC_SAMPLING_SUPPORTED},
    {30, ATTR_VALUE_CONTROLLER_FLAG_STEP_INTERNAL_OPTION_ROM_SUPPORTED},
    {31, ATTR_VALUE_CONTROLLER_FLAG_FLASH_BACKED_WRITE_CACHE_SUPPORTED},
};

constexpr BitRow kEvenMoreControllerFlags[] = {
    {16, ATTR_VALUE_CONTROLLER_FLAG_RAPID_PARITY_INITIALIZATION_SUPPORTED},
    {17, ATTR_VALUE_CONTROLLER_FLAG_IO_BYPASS_FUNCTION_SUPPORTED},
    {18, ATTR_VALUE_CONTROLLER_FLAG_ROAMING_SPARES_SUPPORTED},
    {22, ATTR_VALUE_CONTROLLER_FLAG_RSYNC_ROLLBACK_SUPPORTED},
    {23, ATTR_VALUE_CONTROLLER_FLAG_ENHANCED_RAPID_PARITY_INITIALIZATION_SUPPORTED},
    {26, ATTR_VALUE_CONTROLLER_FLAG_READ_CACHE_ALLOCATED_BUT_NOT_MAPPED},
    {27, ATTR_VALUE_CONTROLLER_FLAG_HAS_DEGRADED_CACHE_AT_FAILSAFE_SPEED},
    {28, ATTR_VALUE_CONTROLLER_FLAG_IN_ZMR_DUE_TO_BAD_CACHE},
    {29, ATTR_VALUE_CONTROLLER_FLAG_RAPID_REBUILD_SUPPORTED},
    {30, ATTR_VALUE_CONTROLLER_FLAG_FLS_EVEVATOR_SUPPORTED},
};

constexpr BitRow kExtraControllerFlags[] = {
    {0, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SOME_LDRIVES_PLAINTEXT_SOME_ENCRYPTED},
    {1, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_ALL_LDRIVES_ENCRYPTED},
    {2, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_OPO_SUPPORTED},
    {3, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_CLEAR_CONFIG_SUPPORTED},
    {4, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_DISABLE_RIGHT_PHYS_SUPPORTED},
    {11, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SKORVA_SUPPORTED},
    {12, ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_MIXED_MODE_SUPPORTED},
};

constexpr BitRow kEncryptionStatus[] = {
    {0, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_ENCRYPTION_ENABLED},
    {2, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_MODE},
    {3, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_FAILED_ASIC},
    {4, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_CSP_NVRAM},
    {5, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_RTC_SRAM},
    {8, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_RESET_IN_PROGRESS},
    {10, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_CACHE_ENABLED},
    {11, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CRYPTO_PASSWORD_SET},
    {12, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_USER_PASSWORD_SET},
    {14, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FW_LOCKED},
    {16, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_RECOVERY_PARAMS_SET},
    {17, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_NAME_SET},
    {18, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_DRIVES_LOCKED},
    {19, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CAN_CREATE_PLAINTEXT},
    {24, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CREATION_NOT_ALLOWED},
    {25, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CONTROLLER_PASSWORD_ENABLED},
    {26, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_MISMATCH},
    {27, ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_REMOTE_KEY_NAME_SET},
};

// The tables in the order in which the report explains their members. The redundancy bytes come between the two
// groups, and the flag words that only newer firmware fills after them.
constexpr BitTable kCablingAndExpansion[] = {
    {"bSwappedCableFlags", ATTR_NAME_SWAPPED_CABLE_FLAG, kSwappedCableFlags},
    {"bControllerFlags", ATTR_NAME_CONTROLLER_FLAG, kControllerFlags},
    {"bExpandDisableCode", ATTR_NAME_EXPAND_DISABLE_CODE, kExpandDisableCodes},
};

constexpr BitTable kMoreFlags[] = {
    {"bMoreSwappedCableFlags", ATTR_NAME_SWAPPED_CABLE_FLAG, kMoreSwappedCableFlags},
    {"bMoreControllerFlags", ATTR_NAME_CONTROLLER_FLAG, kMoreControllerFlags},
    {"dwYetMoreControllerFlags", ATTR_NAME_CONTROLLER_FLAG, kYetMoreControllerFlags},
    {"wYetMoreSwappedCableFlags", ATTR_NAME_SWAPPED_CABLE_FLAG, kYetMoreSwappedCableFlags},
};

constexpr BitTable kEvenMoreFlags = {"dwEvenMoreControllerFlags", ATTR_NAME_CONTROLLER_FLAG, kEvenMoreControllerFlags};
constexpr BitTable kExtraFlags = {"dwExtraControllerFlags", ATTR_NAME_EXTRA_CONTROLLER_FLAGS, kExtraControllerFlags};
constexpr BitTable kEncryption = {"dwEncryptionStatus", ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS, kEncryptionStatus};

constexpr BitTable kSupportedModes = {"bSupportedRedundantControllerModes", ATTR_NAME_REDUNDANCY_MODES_SUPPORTED,
                                      kSupportedRedundancyModes};
constexpr BitTable kRedundancy = {"bRedundantControllerStatus", ATTR_NAME_CONTROLLER_STATUS, kRedundancyStatus};

std::optional<Meaning> redundancyFailure(std::uint64_t reason, const StructureView&)
{
    if (reason == 0)
        return std::nullopt;
    return Meaning{Schema::ArrayController::ToRedundancyStateValue(static_cast<std::uint8_t>(reason)), Critical};
}

constexpr ValueRow kRedundancyFailure[] = {
    {"bRedundantFailureReason", ATTR_NAME_REDUNDANCY_STATE, redundancyFailure},
};

// Every set bit names a drive, whether or not the tree holds it.
constexpr DriveArray kFixedDriveMaps[] = {
    {"pbBigDrivePresentMap", kFixedMember, Physical, Bit, Select::NonZero},
    {"pbBigExternalDriveMap", kFixedMember, Physical, Bit, Select::NonZero},
    {"pbBigNonDiskMap", kFixedMember, Physical, Bit, Select::NonZero},
};

constexpr DriveArray kExtendedDriveMaps[] = {
    {"bExtendedDrivePresentMap", "wOffsetToExtendedDrivePresentMap", Physical, Bit, Select::NonZero},
    {"bExtendedExternalDriveMap", "wOffsetToExtendedExternalDriveMap", Physical, Bit, Select::NonZero},
    {"bExtendedNonDiskMap", "wOffsetToExtendedNonDiskMap", Physical, Bit, Select::NonZero},
    {"bExtendedZonedInDriveMap", "wOffsetToZonedInDriveMap", Physical, Bit, Select::NonZero},
};

/// The current mode counts only on a controller that runs redundant, and is then read from the byte that says so:
/// the byte of the member it is shown under holds the RAID or HBA mode.
void decodeRedundancyMode(const StructureView& identity)
{
    const Node member = identity.nodeOf("bCurrentControllerMode");
    const std::uint64_t mode = identity.valueOf("bCurrentRedundantControllerMode");
    if (mode == 0)
        member.annotate({ATTR_NAME_REDUNDANCY_MODE, ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT});
    else
        decodeBits(member, mode, ATTR_NAME_REDUNDANCY_MODE, kRedundancyModes);
}

void decodeNewerFlags(const StructureView& identity)
{
    const auto payload = identity.payload().read<IDENTIFY_CONTROLLER>();
    if (ReadArrayControllerInfo::hasEvenMoreControllerFlags(payload))
        decodeBits(identity, kEvenMoreFlags);
    if (ReadArrayControllerInfo::hasExtraControllerFlags(payload))
        decodeBits(identity, kExtraFlags);
}

/// Only a controller with more drives than the fixed maps hold has the extended maps, and only its encryption status
/// is explained.
void decodeLargeController(const StructureView& identity, const KnownDrives& drives)
{
    if (drives.limits.physicalDrives <= kFixedPhysicalDrives)
        return;
    dumpDriveArrays(identity, kExtendedDriveMaps, drives);
    decodeBits(identity, kEncryption);
}

void decode(const StructureView& identity, const KnownDrives& drives)
{
    decodeBits(identity, kCablingAndExpansion);
    dumpDriveArrays(identity, kFixedDriveMaps, drives);
    decodeBits(identity, kSupportedModes);
    decodeRedundancyMode(identity);
    decodeBits(identity, kRedundancy);
    decodeValues(identity, kRedundancyFailure);
    decodeBits(identity, kMoreFlags);
    decodeNewerFlags(identity);
    decodeLargeController(identity, drives);
}

} // namespace

std::uint32_t dumpIdentifyController(Schema::ArrayController& controller, const Node& parent)
{
    SenseControllerCommand<IdentifyControllerTrait> command;
    const auto identity = dumpCommand(command, controller, "IDENTIFY_CONTROLLER", parent);
    if (!identity)
        return 0;

    decode(*identity, {DriveLimits(controller)});
    // The board id is kept with its halves exchanged, so that the maker's vendor id is its upper half.
    return std::rotl(static_cast<std::uint32_t>(identity->valueOf("dwBoardID")), 16);
}

} // namespace Operations::Diagnostics
