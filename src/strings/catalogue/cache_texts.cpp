// The cache module and SSD caching.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_NAME_ARRAY_ACCELERATOR, "Caching"},
    {ATTR_NAME_CACHE_BOARD_PRESENT, "Cache Module Present"},
    {ATTR_NAME_CACHE_RATIO_READ_PERCENT, "Cache Ratio"},
    {ATTR_NAME_CACHE_RATIO_INCREMENT, "Cache Ratio Percentage Increment"},
    {ATTR_NAME_CACHE_SIZE_READ, "Read Cache Size"},
    {ATTR_NAME_CACHE_SIZE_WRITE, "Write Cache Size"},
    {ATTR_NAME_CACHE_SIZE_TOTAL, "Total Cache Size"},
    {ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, ""},
    {ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, ""},
    {ATTR_NAME_CACHE_MODULE_TEMPERATURE, "Cache Module Temperature"},
    {ATTR_NAME_SUPERCAP_TEMPERATURE, "Capacitor Temperature"},
    {ATTR_NAME_BATTERY_PACK_COUNT, "Battery/Capacitor Pack Count "},
    {ATTR_NAME_BATTERY_FAILED_LIST, ""},
    {ATTR_NAME_NO_BATTERY_WRITE_CACHE,
     "Enable Write Cache When Battery/Capacitor Not Present or Not Completely Charged"},
    {ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, "Cache Flush Progress"},
    {ATTR_NAME_DIRTY_CACHE_LINES, "Dirty Cache Lines"},
    {ATTR_NAME_STARTING_DIRTY_CACHE_LINES, "Starting Dirty Cache Lines"},
    {ATTR_NAME_DRIVE_WRITE_CACHE, "Physical Drive Write Cache State"},
    {ATTR_NAME_CACHE_WRITE_POLICY, "Cache Write Policy"},
    {ATTR_NAME_CACHE_ALGORITHM, "Cache Algorithm"},
    {ATTR_NAME_PRIMARY_LUN_TO_CACHE, "Primary LUN to Cache"},
    {ATTR_NAME_PRIMARY_LUN, "Primary LUN"},
    {ATTR_NAME_CACHE_LUN, "Cache LUN"},
    {ATTR_NAME_MAX_LU_WRITE_COMMANDS, "Max LU Write Commands"},
    {ATTR_NAME_MAX_LU_READ_COMMANDS, "Max LU Read Commands"},
    {ATTR_NAME_READ_CACHE_HITS, "Read Cache Hits"},
    {ATTR_NAME_READ_CACHE_MISSES_TOTAL, "Read Cache Misses (Total)"},
    {ATTR_NAME_READ_CACHE_HIT_RATE, "Read Cache Hit Rate"},
    {ATTR_NAME_WRITE_CACHE_HITS, "Write Cache Hits"},
    {ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, "Write Cache Misses (Total)"},
    {ATTR_NAME_WRITE_CACHE_HIT_RATE, "Write Cache Hit Rate"},
    {ATTR_NAME_SSD_CACHING_VERSION, "SSD Caching Version"},

    {ATTR_NAME_CACHE_STATUS, "Cache Status"},
    {ATTR_VALUE_CACHE_STATUS_DISABLED, "Disabled"},
    {ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED, "Not Configured"},
    {ATTR_VALUE_CACHE_STATUS_OK, "OK"},
    {ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED, "Temporarily Disabled"},
    {ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED, "Permanently Disabled"},

    {ATTR_NAME_CACHE_STATE, "Cache Status Details"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_ADG_ENABLER_MISSING, "Cache disabled; ADG enabler missing."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH, "Cache disabled; redundant controller cache size mismatch."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, "Cache disabled; low batteries."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER,
     "Cache disabled; low batteries on redundant controller."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES, "Cache disabled; low resources."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR, "Cache disabled; error reading cache board."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT, "Cache disabled; requires reboot to enable cache."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_RUN_DGW, "Cache disabled; run a diagnostic report for details."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS, "Cache disabled; snapshot in progress."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR, "Cache disabled; error writing cache board."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD, "Cache disabled; wrong cache board attached."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_CHARGE_IS_LOW,
     "Cache disabled; battery/capacitor charge is low."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_NOT_ATTACHED,
     "Cache disabled; battery/capacitor is not attached"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_BACKUP_OPERATION_FAILED, "Cache disabled; backup to flash memory failed"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_RESTORE_OPERATION_FAILED,
     "Cache disabled; restore from flash memory failed"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_HARDWARE_FAILURE,
     "Cache disabled; flash memory/capacitor hardware failure"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_TORBELIN_CAPACITOR_CHARGE_FAILED,
     "Cache disabled; battery/capacitor failed to charge to an acceptable level"},
    {ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT,
     "The current array controller has one or more cache module batteries/capacitors that have either failed or have "
     "insufficient voltage. Caching operations such as Expansion, Extension, and Migration are temporarily suspended "
     "until the batteries/capacitors are charged or in the case of a failure, replaced."},
    {ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_DGW,
     "A cache error was detected. Run a diagnostic report for more information."},
    {ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE,
     "The current array controller had valid data stored in its battery/capacitor backed write cache the last time it "
     "was reset or was powered up.  This indicates that the system may not have been shut down gracefully.  The array "
     "controller has automatically written, or has attempted to write, this data to the drives.  This message will "
     "continue to be displayed until the next reset or power-cycle of the array controller."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE, "Disabled due to incompatible cache module"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR, "Cable Error"},
    {ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS, "Cache disabled; transformation in progress."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_MERRADO_CACHE,
     "The write cache is currently disabled. Please restart the system and follow the boot-time prompts to re-enable "
     "the write cache on this controller.."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED,
     "The cache is disabled because the cache module board is not attached."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES,
     "The cache is disabled because one or more attached batteries are not supported by the currently running "
     "firmware."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES,
     "The cache is disabled because there are not enough batteries attached to the controller to ensure write-cache "
     "will be held without power for the required time period."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST,
     "The cache has been disabled due to a large number of ECC errors detected while testing the cache during POST."},
    {ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS,
     "The cache has been disabled due to a large number of ECC errors detected."},
    {ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED,
     "The cache for this controller is degraded and operating at a failsafe speed."},

    {ATTR_NAME_CACHE_HAS_BBWC, "Has Battery-backed or Capacitor/flash memory-backed Cache"},
    {ATTR_VALUE_CACHE_HAS_BBWC_FALSE, "False"},
    {ATTR_VALUE_CACHE_HAS_BBWC_TRUE, "True"},

    {ATTR_NAME_CACHE_FLAG, "Cache Flag"},
    {ATTR_VALUE_CACHE_FLAG_DISABLE, "Disable"},
    {ATTR_VALUE_CACHE_FLAG_FLUSH, "Flush"},

    {ATTR_NAME_CACHEMOD, ""},
    {ATTR_VALUE_CACHEMOD_DISABLED, ""},
    {ATTR_VALUE_CACHEMOD_ENABLED, ""},

    {ATTR_NAME_CACHE_RATIO, "Cache Ratio"},
    {ATTR_VALUE_CACHE_RATIO_0_100, "0% Read / 100% Write"},
    {ATTR_VALUE_CACHE_RATIO_5_95, "5% Read / 95% Write"},
    {ATTR_VALUE_CACHE_RATIO_100_0, "100% Read / 0% Write"},
    {ATTR_VALUE_CACHE_RATIO_95_0, "95% Read / 5% Write"},
    {ATTR_VALUE_CACHE_RATIO_10_90, "10% Read / 90% Write"},
    {ATTR_VALUE_CACHE_RATIO_15_85, "15% Read / 85% Write"},
    {ATTR_VALUE_CACHE_RATIO_20_80, "20% Read / 80% Write"},
    {ATTR_VALUE_CACHE_RATIO_25_75, "25% Read / 75% Write"},
    {ATTR_VALUE_CACHE_RATIO_30_70, "30% Read / 70% Write"},
    {ATTR_VALUE_CACHE_RATIO_35_65, "35% Read / 65% Write"},
    {ATTR_VALUE_CACHE_RATIO_40_60, "40% Read / 60% Write"},
    {ATTR_VALUE_CACHE_RATIO_45_55, "45% Read / 55% Write"},
    {ATTR_VALUE_CACHE_RATIO_50_50, "50% Read / 50% Write"},
    {ATTR_VALUE_CACHE_RATIO_55_45, "55% Read / 45% Write"},
    {ATTR_VALUE_CACHE_RATIO_60_40, "60% Read / 40% Write"},
    {ATTR_VALUE_CACHE_RATIO_65_35, "65% Read / 35% Write"},
    {ATTR_VALUE_CACHE_RATIO_70_30, "70% Read / 30% Write"},
    {ATTR_VALUE_CACHE_RATIO_75_25, "75% Read / 25% Write"},
    {ATTR_VALUE_CACHE_RATIO_80_20, "80% Read / 20% Write"},
    {ATTR_VALUE_CACHE_RATIO_85_15, "85% Read / 15% Write"},
    {ATTR_VALUE_CACHE_RATIO_90_10, "90% Read / 10% Write"},
    {ATTR_VALUE_CACHE_RATIO_95_5, "95% Read /  5% Write"},

    {ATTR_NAME_BATTERY_STATUS, "Battery/Capacitor Status"},
    {ATTR_VALUE_BATTERY_STATUS_FAILED, "Failed (Replace Batteries/Capacitors)"},
    {ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, "Recharging"},
    {ATTR_VALUE_BATTERY_STATUS_OK, "OK"},

    {ATTR_NAME_ADG_ENABLER_STATUS, ""},
    {ATTR_VALUE_ADG_ENABLER_STATUS_FAILED, "Failed"},
    {ATTR_VALUE_ADG_ENABLER_STATUS_OK, "OK"},

    {ATTR_NAME_TORBELIN_INSTALLED, ""},
    {ATTR_VALUE_TORBELIN_INSTALLED_TRUE, "True"},
    {ATTR_VALUE_TORBELIN_INSTALLED_FALSE, "False"},

    {ATTR_NAME_TORBELIN_SUPPORTED, ""},
    {ATTR_VALUE_TORBELIN_SUPPORTED_TRUE, "True"},
    {ATTR_VALUE_TORBELIN_SUPPORTED_FALSE, "False"},

    {ATTR_NAME_FLASH_MEMORY_DETACHED, ""},
    {ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE, "True"},
    {ATTR_VALUE_FLASH_MEMORY_DETACHED_FALSE, "False"},

    {ATTR_NAME_MERRADO_CACHE_SUPPORTED, ""},
    {ATTR_VALUE_MERRADO_CACHE_SUPPORTED_TRUE, "True"},
    {ATTR_VALUE_MERRADO_CACHE_SUPPORTED_FALSE, "False"},

    {ATTR_NAME_MERRADO_CACHE_INSTALLED, ""},
    {ATTR_VALUE_MERRADO_CACHE_INSTALLED_TRUE, "True"},
    {ATTR_VALUE_MERRADO_CACHE_INSTALLED_FALSE, "False"},

    {ATTR_NAME_ZLHRAC, "Read Cache"},
    {ATTR_VALUE_ZLHRAC_DISABLED, "Disabled"},
    {ATTR_VALUE_ZLHRAC_64MB, "64"},
    {ATTR_VALUE_ZLHRAC_128MB, "128"},
    {ATTR_VALUE_ZLHRAC_256MB, "256"},

    {ATTR_NAME_HAS_SPLITCACHE, "Split Cache"},
    {ATTR_VALUE_HAS_SPLITCACHE_TRUE, "True"},
    {ATTR_VALUE_HAS_SPLITCACHE_FALSE, "False"},

    {ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, ""},
    {ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE, "True"},

    {ATTR_NAME_DEVICE_CACHE, ""},
    {ATTR_VALUE_DEVICE_CACHE_DISABLED, ""},
    {ATTR_VALUE_DEVICE_CACHE_ENABLED, ""},

    {ATTR_NAME_DEVICE_CACHE_DEFAULT, ""},
    {ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED, ""},
    {ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED, ""},

    {ATTR_NAME_CLEAR_DEVICE_CACHE, ""},
    {ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE, ""},
    {ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE, ""},

    {ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED, "Cache Write Policy Requested"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY, "readonly"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH, "writethrough"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK, "writeback"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN, "Unknown"},

    {ATTR_NAME_CACHE_WRITE_POLICY_STATUS, "Cache Write Policy Status"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK, "OK"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE, "DDR Unsafe"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED, "Cache LUN Degraded"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN, "Unknown"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED, "DDR unsafe and LUN degraded."},

    {ATTR_NAME_CACHE_LINE_SIZE, "Cache Line Size"},
    {ATTR_VALUE_CACHE_LINE_SIZE_32, "32"},
    {ATTR_VALUE_CACHE_LINE_SIZE_64, "64"},
    {ATTR_VALUE_CACHE_LINE_SIZE_128, "128"},
    {ATTR_VALUE_CACHE_LINE_SIZE_256, "256"},
    {ATTR_VALUE_CACHE_LINE_SIZE_512, "512"},

    {ATTR_NAME_CACHING_ASSOCIATION, "Caching Association"},
    {ATTR_VALUE_CACHING_ASSOCIATION_NONE, "None"},
    {ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, "Cache LUN"},
    {ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN, "Brantel for Logical Drive"},

    {ATTR_NAME_LU_CACHE_STATE, "LU Cache State"},
    {ATTR_VALUE_LU_CACHE_STATE_GOOD, "Good"},
    {ATTR_VALUE_LU_CACHE_STATE_LIMITED, "Limited"},
    {ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE, "DDR Unsafe"},
    {ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE, "Offline"},
    {ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE, "Primary LUN Offline"},
    {ATTR_VALUE_LU_CACHE_STATE_DESTROYED, "Destroyed"},
    {ATTR_VALUE_LU_CACHE_STATE_FLUSHING, "Flushing"},
    {ATTR_VALUE_LU_CACHE_STATE_CONFIGURING, "Configuring"},
    {ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP, "Pair fail at powerup"},
    {ATTR_VALUE_LU_CACHE_STATE_UNKNOWN, "Unknown"},

    {ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, "SSD Caching RAID5 WriteBack Enabled"},
    {ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_TRUE, "True"},
    {ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_FALSE, "False"},

    {ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, "SSD Caching Nobattery Warning"},
    {ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_FALSE, "False"},
    {ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE,
     "WARNING: Missing or failed battery/capacitor. A Brantel with write-back cache write policy has been detected "
     "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a battery/capacitor "
     "as soon as possible."},

    {ATTR_NAME_ACCELERATION_MODE, "QEL SSD Fendrel"},
    {ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH, "enable"},
    {ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, "disable"},

    {ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, "LD Acceleration Method"},
    {ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS, "QEL SSD Fendrel"},
    {ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE, "QEL Brantel"},
    {ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED, "All disabled"},
    {ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE, "Controller Cache"},

    {ATTR_VALUE_CACHE_SIZE_SHIFT_FACTOR_KB, "KB"},
    {ATTR_VALUE_CACHE_SIZE_SHIFT_FACTOR_MB, "MB"},

    {ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE, "True"},
    {ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE, "False"},
};

} // namespace

Rows cacheTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
