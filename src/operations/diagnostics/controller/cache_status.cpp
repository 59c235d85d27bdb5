// The state of the controller's cache.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "operations/info/controller/cache_sizes.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;

constexpr std::uint8_t kTemporarilyDisabled = 1;
constexpr std::uint8_t kPermanentlyDisabled = 2;

constexpr BitRow kCacheFlags[] = {
    {0, ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE},
    {kTemporarilyDisabled, ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED, Warning},
    {kPermanentlyDisabled, ATTR_VALUE_CACHE_FLAG_PERMANENTLY_DISABLED, Warning},
    {3, ATTR_VALUE_CACHE_FLAG_VALID_DATA_FOUND_AT_RESET, Informational},
    {4, ATTR_VALUE_CACHE_FLAG_POSSIBLE_DATA_LOSS_AT_RESET_DUE_TO_LOW_OR_FAILED_BATTERIES, Warning},
    {5, ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FOUND_AT_RESET_FROM_DRIVE_MOVEMENT, Warning},
    {6, ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FLUSHED_TO_DRIVES, Warning},
    {7, ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_DISCARDED, Informational},
    {8, ATTR_VALUE_CACHE_FLAG_DIRTY_CACHE_LINE_UNABLE_TO_FLUSH_TO_DRIVES, Warning},
    {9, ATTR_VALUE_CACHE_FLAG_MAX_DIRTY_CACHE_LINES_NOT_FLUSHED_REACHED, Warning},
    {10, ATTR_VALUE_CACHE_FLAG_CACHE_LINE_DISABLED_DUE_TO_ECC_ERRORS, Warning},
    {11, ATTR_VALUE_CACHE_FLAG_DATA_IN_CACHE_LOST_FROM_NON_BATTERY_REASON, Warning},
    {12, ATTR_VALUE_CACHE_FLAG_CACHE_CONFIGURATION_IN_THE_RIS_AUTOMATICALLY_RECONFIGURED, Informational},
    {13, ATTR_VALUE_CACHE_FLAG_REDUNDANT_CONTROLLER_CACHE_AT_POWER_UP_TRANSFERRED_TO_THIS_CONTROLLER, Informational},
    {14, ATTR_VALUE_CACHE_FLAG_HARDWARE_PROBLEM_WITH_BATTERY_STATUS_BIT, Warning},
    {15, ATTR_VALUE_CACHE_FLAG_CPLD_INCOMPATIBLE_WITH_BBWC, Warning},
    {16, ATTR_VALUE_CACHE_FLAG_FLASH_BACKED_CACHE_MODULE_ATTACHED, Informational},
    {17, ATTR_VALUE_CACHE_FLAG_FLASH_MEMORY_COMPONENT_DETACHED, Informational},
    {19, ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE, Critical},
    {30, ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE, Critical},
};

/// Every other reason for a disabled cache is a warning.
constexpr std::array<std::uint64_t, 17> kCriticalDisableCodes = {0,  8,  9,  16, 17, 18, 20, 21, 24,
                                                                 25, 27, 28, 29, 30, 31, 32, 33};

std::optional<Meaning> memorySize(std::uint64_t size, const StructureView& cache)
{
    return Meaning{std::to_string(ControllerInfo::inBlocks(cache.payload().read<CACHE_CONFIG_STATUS>(), size))};
}

std::optional<Meaning> boardState(std::uint64_t disabled, const StructureView&)
{
    return disabled ? Meaning{ATTR_VALUE_CACHE_BOARD_DISABLED, Informational} : Meaning{ATTR_VALUE_CACHE_BOARD_ENABLED};
}

std::optional<Meaning> disableReason(std::uint64_t code, const StructureView& cache)
{
    if (!cache.isSet("dwCacheFlags", kTemporarilyDisabled) && !cache.isSet("dwCacheFlags", kPermanentlyDisabled))
        return std::nullopt;
    return Meaning{Schema::ArrayController::ToCacheDisableCodeValue(code),
                   Common::contains(kCriticalDisableCodes, code) ? Critical : Warning};
}

std::optional<Meaning> nvramLoadFailure(std::uint64_t status, const StructureView&)
{
    constexpr std::uint64_t kChecksumError = 0x40;

    if (status == 0)
        return std::nullopt;
    return status & kChecksumError ? Meaning{ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR, Warning}
                                   : Meaning{ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE, Critical};
}

constexpr ValueRow kValues[] = {
    {"wReadCacheSize", ATTR_NAME_CACHE_SIZE_READ, memorySize},
    {"wWriteCacheSize", ATTR_NAME_CACHE_SIZE_WRITE, memorySize},
    {"bDisableFlag", ATTR_NAME_CACHE_BOARD, boardState},
    {"wCacheDisableCode", ATTR_NAME_CACHE_DISABLE_CODE, disableReason},
    {"wTotalMemorySize", ATTR_NAME_CACHE_SIZE_TOTAL, memorySize},
    {"wNonBatteryBackedMemorySize", ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, memorySize},
    {"wTotalAvailableMemorySize", ATTR_NAME_CACHE_SIZE_TOTAL, memorySize},
    {"bNVRAMLoadStatus", ATTR_NAME_NVRAM_LOAD_STATUS, nvramLoadFailure},
};

void decodeAccelerator(const Node& drive, std::uint64_t disabled)
{
    drive.annotate({ATTR_NAME_ARRAY_ACCELERATOR,
                    disabled ? ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED : ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED});
}

constexpr DriveArray kDisabledMaps[] = {
    {"dwCacheDisabledMap", kFixedMember, DriveKind::Logical, Entry::Bit, Select::Present, decodeAccelerator},
    {"bExtendedCacheDisabledMap", "wOffsetToExtendedCacheDisabledMap", DriveKind::Logical, Entry::Bit, Select::Present,
     decodeAccelerator},
};

} // namespace

void dumpCacheConfigStatus(Schema::ArrayController& controller, const Node& parent)
{
    const auto cache = dumpCommand(SenseControllerCommand<SenseControllerCacheConfigStatusTrait>(), controller,
                                   "CACHE_CONFIG_STATUS", parent);
    if (!cache)
        return;

    decodeBits(*cache, {"dwCacheFlags", ATTR_NAME_CACHE_FLAG, kCacheFlags});
    decodeValues(*cache, kValues);
    dumpDriveArrays(*cache, kDisabledMaps, presentDrives(controller, controller));
}

} // namespace Operations::Diagnostics
