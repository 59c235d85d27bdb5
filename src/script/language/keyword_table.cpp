#include "script/language/keyword_table.h"

#include "common/text.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;
using namespace OptionWord;

namespace {

using enum CommandType::eCommand;
using enum CommandType::eSectionType;
using enum CommandType::eValueType;

/// Words that all stand for one value.
struct Synonyms {
    std::vector<std::string_view> words;
    std::string_view value;

    Synonyms(std::initializer_list<std::string_view> spellings, std::string_view meaning)
        : words(spellings), value(meaning)
    {}
};

CommandOptionList choices(std::initializer_list<Synonyms> groups)
{
    CommandOptionList options;
    for (const Synonyms& group : groups) {
        for (std::string_view word : group.words)
            options.m_pairs.push_back({word, group.value});
    }
    return options;
}

CommandOptionList plainWords(std::initializer_list<std::string_view> words)
{
    CommandOptionList options;
    for (std::string_view word : words)
        options.m_pairs.push_back({word, word});
    return options;
}

CommandOptionList enableOrDisable(std::string_view on, std::string_view off)
{
    return choices({{{kEnable, "ENABLED"}, on}, {{"DISABLE", "DISABLED"}, off}});
}

CommandOptionList yesOrNo(std::string_view on, std::string_view off)
{
    return choices({{{kYes, kEnable, "ENABLED"}, on}, {{kNo, "DISABLE", "DISABLED"}, off}});
}

CommandOptionList trueOrFalse(std::string_view on, std::string_view off)
{
    return choices({{{kYes, "TRUE", kEnable, "ENABLED"}, on}, {{kNo, "FALSE", "DISABLE", "DISABLED"}, off}});
}

ValueRule oneOf(CommandOptionList options)
{
    return {.type = OPTION_VALUE, .options = std::move(options)};
}

ValueRule text(CommandOptionList suggestions = {})
{
    return {.type = TEXT_VALUE, .options = std::move(suggestions)};
}

ValueRule verbatim()
{
    return {.type = STRING_VALUE};
}

ValueRule secret(CommandOptionList suggestions = {})
{
    return {.type = STRING_VALUE, .options = std::move(suggestions), .isSecret = true};
}

ValueRule integer()
{
    return {.type = INTEGER_VALUE};
}

ValueRule integerUpTo(int maximum)
{
    return {.type = INTEGER_VALUE, .maximum = maximum};
}

} // namespace

bool CommandOptionList::match(std::string& value) const
{
    value = ToUpper(value);
    for (const CommandOptionTypePair& pair : m_pairs) {
        if (ToUpper(pair.m_option) == value) {
            value = pair.m_mappedValue;
            return true;
        }
    }
    return false;
}

std::span<const Keyword> keywordTable()
{
    static const Keyword table[] = {
        {"ACTION", CONTROL_TYPE, ACTION, oneOf(plainWords({kConfigure, kReconfigure}))},
        {"METHOD", CONTROL_TYPE, METHOD, oneOf(plainWords({kCustom, kAuto}))},
        {"CONTROLLER", CONTROLLER_TYPE, CONTROLLER, text()},
        {"FIRMWARE", CONTROLLER_TYPE, FLASH_FIRMWARE, verbatim()},
        {"CHASSISNAME", CONTROLLER_TYPE, CHASSIS_NAME, verbatim()},
        {"EXPANDPRIORITY", CONTROLLER_TYPE, EXPAND_PRIORITY,
         oneOf(choices({{{"HIGH"}, ATTR_VALUE_EXPAND_PRIORITY_HIGH},
                        {{"MEDIUM"}, ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
                        {{"LOW"}, ATTR_VALUE_EXPAND_PRIORITY_LOW}})),
         CError::InvalidExpandPriority},
        {"REBUILDPRIORITY", CONTROLLER_TYPE, REBUILD_PRIORITY,
         oneOf(choices({{{"HIGH"}, ATTR_VALUE_REBUILD_PRIORITY_HIGH},
                        {{"MEDIUM"}, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
                        {{"LOW"}, ATTR_VALUE_REBUILD_PRIORITY_LOW},
                        {{"MEDIUMHIGH"}, ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH}})),
         CError::InvalidRebuildPriority},
        {"READCACHE", CONTROLLER_TYPE, READ_CACHE, integer()},
        {"WRITECACHE", CONTROLLER_TYPE, WRITE_CACHE, integer()},
        {"SURFACESCANDELAY", CONTROLLER_TYPE, SURFACE_SCAN_DELAY, integerUpTo(30)},
        {"PARALLELSURFACESCANCOUNT", CONTROLLER_TYPE, PARALLELSURFACESCAN, integer()},
        {"SURFACESCANMODE", CONTROLLER_TYPE, SURFACE_SCAN_MODE,
         oneOf(choices(
             {{{"DISABLE", kScanDisabled}, kScanDisabled}, {{kScanIdle}, kScanIdle}, {{kScanHigh}, kScanHigh}})),
         CError::InvalidSurfaceScanDelay},
        {"NOBATTERYWRITECACHE", CONTROLLER_TYPE, NO_BATTERY_WRITE_CACHE,
         oneOf(enableOrDisable(ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED)),
         CError::InvalidNoBatteryWriteCache},
        {"CLEARCONFIGURATIONWITHDATALOSS", CONTROLLER_TYPE, CLEAR_CONFIG,
         oneOf(choices({{{kYes}, kYes}, {{kNo}, kNo}, {{"FORCE", "FORCED"}, ATTR_NAME_CLEAR_CONFIGURATION_FORCED}})),
         CError::InvalidClearConfiguration},
        {"DRIVEWRITECACHE", CONTROLLER_TYPE, DRIVE_CACHE,
         oneOf(enableOrDisable(ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED, ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED)),
         CError::InvalidDriveCache},
        {"BOOTVOLUMEPRIMARY", CONTROLLER_TYPE, BOOT_VOLUME_PRIMARY, text()},
        {"BOOTVOLUMESECONDARY", CONTROLLER_TYPE, BOOT_VOLUME_SECONDARY, text()},
        {"MNPDELAY", CONTROLLER_TYPE, MNP_DELAY, integerUpTo(1440)},
        {"IRPENABLE", CONTROLLER_TYPE, IRP_ENABLE,
         oneOf(
             yesOrNo(ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED, ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED))},
        {"DPOENABLE", CONTROLLER_TYPE, DPO_ENABLE,
         oneOf(yesOrNo(ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
                       ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED))},
        {"ELEVATORSORTENABLE", CONTROLLER_TYPE, ELEV_SORT_ENABLE,
         oneOf(yesOrNo(ATTR_VALUE_ELEVATOR_SORT_ENABLED, ATTR_VALUE_ELEVATOR_SORT_DISABLED))},
        {"QUEUEDEPTH", CONTROLLER_TYPE, QUEUE_DEPTH,
         oneOf(choices({{{"2"}, ATTR_VALUE_QUEUE_DEPTH_2},
                        {{"4"}, ATTR_VALUE_QUEUE_DEPTH_4},
                        {{"8"}, ATTR_VALUE_QUEUE_DEPTH_8},
                        {{"16"}, ATTR_VALUE_QUEUE_DEPTH_16},
                        {{"32"}, ATTR_VALUE_QUEUE_DEPTH_32},
                        {{"AUTO", "AUTOMATIC"}, ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC}}))},
        {"PREDICTIVESPAREACTIVATION", CONTROLLER_TYPE, PREDICTIVE_SPARE_ACTIVATION,
         oneOf(enableOrDisable(ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_SPARE_MODE_LEGACY))},
        {"CACHESTATE", CONTROLLER_TYPE, FLUSH_MODIFY_CACHE,
         oneOf(choices(
             {{{"FLUSHENABLE"}, ATTR_VALUE_CACHE_FLAG_FLUSH}, {{"FLUSHDISABLE"}, ATTR_VALUE_CACHE_FLAG_DISABLE}}))},
        {"SPLITREADCACHE", CONTROLLER_TYPE, SET_SPLIT_CACHE,
         oneOf(choices({{{"0"}, ATTR_VALUE_ZLHRAC_DISABLED},
                        {{"64"}, ATTR_VALUE_ZLHRAC_64MB},
                        {{"128"}, ATTR_VALUE_ZLHRAC_128MB},
                        {{"256"}, ATTR_VALUE_ZLHRAC_256MB}}))},
        {"RIGHTPHYS", CONTROLLER_TYPE, RIGHT_PHYS,
         oneOf(choices({{{kEnable, "ENABLED", "ON"}, ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE},
                        {{"DISABLE", "DISABLED", "OFF"}, ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE}}))},
        {"HBAMODE", CONTROLLER_TYPE, HBA_MODE,
         oneOf(yesOrNo(ATTR_VALUE_HBA_MODE_ENABLED_TRUE, ATTR_VALUE_HBA_MODE_ENABLED_FALSE))},
        {"LATENCY", CONTROLLER_TYPE, LATENCY,
         oneOf(choices({{{"DISABLE", "DISABLED"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT},
                        {{"LOW"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250},
                        {{"100"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100},
                        {{"HIGH"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50},
                        {{"30"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30},
                        {{"10"}, ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10}}))},
        {"UNASSIGNEDDRIVES", CONTROLLER_TYPE, UNASSIGNED_DRIVES, text()},
        {"POWERMODE", CONTROLLER_TYPE, POWER_MODE,
         oneOf(choices({{{"MINPOWER"}, ATTR_VALUE_POWER_MODE_LOW},
                        {{"BALANCED"}, ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
                        {{"MAXPERFORMANCE"}, ATTR_VALUE_POWER_MODE_PERFORMANT}}))},
        {"ARRAYR0", ARRAY_TYPE, ARRAYR0, text(), CError::InvalidArray},
        {"ARRAY", ARRAY_TYPE, ARRAY, text(), CError::InvalidArray},
        {"CACHINGARRAY", ARRAY_TYPE, CACHING_ARRAY, text(), CError::InvalidCachingArray},
        {"DRIVE", ARRAY_TYPE, DRIVE, text(), CError::InvalidPhysicalDrive},
        {"ONLINESPARE", ARRAY_TYPE, ONLINE_SPARE, text(), CError::InvalidSpare},
        {"ONLINESPAREMODE", ARRAY_TYPE, ONLINE_SPARE_MODE,
         oneOf(choices({{{"Dedicated"}, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
                        {{"AutoReplace"}, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING}})),
         CError::InvalidSpareMode},
        {"DRIVETYPE", ARRAY_TYPE, DRIVETYPE,
         oneOf(choices({{{"SCSI"}, ATTR_VALUE_INTERFACE_PARALLEL},
                        {{"SAS"}, ATTR_VALUE_INTERFACE_SAS},
                        {{"SATA"}, ATTR_VALUE_INTERFACE_SATA},
                        {{"SATASSD"}, ATTR_VALUE_INTERFACE_SATA_SSD},
                        {{"SASSSD"}, ATTR_VALUE_INTERFACE_SAS_SSD},
                        {{"SASSMR"}, ATTR_VALUE_INTERFACE_SAS_SMR_DM},
                        {{"SATASMR"}, ATTR_VALUE_INTERFACE_SATA_SMR_DM}})),
         CError::InvalidDriveType},
        {"SPLIT", ARRAY_TYPE, SPLIT, text(plainWords({kHidden, kVisible})), CError::InvalidSplitArgument},
        {"SPLITMIRROR", ARRAY_TYPE, SPLITMIRROR,
         oneOf(choices({{{kSplitWithBackup}, kSplitWithBackup},
                        {{"REMIRROR"}, ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR},
                        {{"ROLLBACK"}, ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK},
                        {{"ACTIVATEBACKUP"}, ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP}}))},
        {"JOIN", ARRAY_TYPE, JOIN, text(), CError::InvalidJoinArgument},
        {"SSDFENDREL", ARRAY_TYPE, SSDFENDREL,
         oneOf(enableOrDisable(ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH,
                               ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT))},
        {"FREESPACEKB", ARRAY_TYPE, FREE_SPACE, text()},
        {"REPEAT", LOGICAL_DRIVE_TYPE, REPEAT, text(), CError::UsingRepeat},
        {"LOGICALDRIVE", LOGICAL_DRIVE_TYPE, LOGICAL_DRIVE, integer(), CError::InvalidLogicalDrive},
        {"CACHINGLOGICALDRIVE", LOGICAL_DRIVE_TYPE, CACHING_LOGICAL_DRIVE, integer(),
         CError::InvalidCachingLogicalDrive},
        {"SIZE", LOGICAL_DRIVE_TYPE, SIZE, text(), CError::InvalidSize},
        {"SIZEBLOCKS", LOGICAL_DRIVE_TYPE, SIZEBLOCKS, integer(), CError::InvalidSize},
        {"SHRINKSIZE", LOGICAL_DRIVE_TYPE, SHRINKSIZE, integer(), CError::InvalidSize},
        {"RAID", LOGICAL_DRIVE_TYPE, RAID,
         oneOf(choices({{{"0"}, ATTR_VALUE_RAID_0},
                        {{"1"}, ATTR_VALUE_RAID_1},
                        {{"1ADM"}, ATTR_VALUE_RAID_1ADM},
                        {{"10"}, ATTR_VALUE_RAID_10},
                        {{"10ADM"}, ATTR_VALUE_RAID_10ADM},
                        {{"4"}, ATTR_VALUE_RAID_4},
                        {{"5"}, ATTR_VALUE_RAID_5},
                        {{"6", "ADG"}, ATTR_VALUE_RAID_6},
                        {{"50"}, ATTR_VALUE_RAID_50},
                        {{"60"}, ATTR_VALUE_RAID_60}})),
         CError::InvalidRaid},
        {"NUMBEROFPARITYGROUPS", LOGICAL_DRIVE_TYPE, NPG, integer(), CError::InvalidParityGroups},
        {"NPG", LOGICAL_DRIVE_TYPE, NPG, integer(), CError::InvalidParityGroups},
        {"SECTORS", LOGICAL_DRIVE_TYPE, SECTORS, oneOf(plainWords({"32", "63"})), CError::InvalidSectors},
        {"STRIPESIZE", LOGICAL_DRIVE_TYPE, STRIPESIZE,
         oneOf(plainWords({"8", "16", "32", "64", "128", "256", "512", "1024"})), CError::InvalidStripSize},
        {"STRIPSIZE", LOGICAL_DRIVE_TYPE, STRIPSIZE,
         oneOf(plainWords({"8", "16", "32", "64", "128", "256", "512", "1024"})), CError::InvalidStripSize},
        {"ARRAYACCELERATOR", LOGICAL_DRIVE_TYPE, ARRAY_ACCELERATOR,
         oneOf(enableOrDisable(ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED))},
        {"RPI", LOGICAL_DRIVE_TYPE, RPI,
         oneOf(enableOrDisable(ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID,
                               ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT))},
        {"CACHING", LOGICAL_DRIVE_TYPE, CACHING,
         oneOf(enableOrDisable(ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED))},
        {"RESOURCEVOLUMEOWNER", LOGICAL_DRIVE_TYPE, RES_VOL_OWNER, integer()},
        {"RENUMBER", LOGICAL_DRIVE_TYPE, RENUMBER, integer(), CError::InvalidNewLogicalDriveNumber},
        {"VOLUMEUNIQUEID", LOGICAL_DRIVE_TYPE, VUID, text()},
        {"SETBOOTVOLUMEPRIMARY", LOGICAL_DRIVE_TYPE, SET_BOOT_VOLUME_PRIMARY,
         oneOf(choices({{{kYes, "TRUE", kEnable}, kYes}}))},
        {"SETBOOTVOLUMESECONDARY", LOGICAL_DRIVE_TYPE, SET_BOOT_VOLUME_SECONDARY,
         oneOf(choices({{{kYes, "TRUE", kEnable}, kYes}}))},
        {"SSDOPO", LOGICAL_DRIVE_TYPE, LDRIVE_OPO,
         oneOf(enableOrDisable(ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE,
                               ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE))},
        {"SSDOVERPROVISIONINGOPTIMIZATION", LOGICAL_DRIVE_TYPE, LDRIVE_OPO,
         oneOf(enableOrDisable(ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE,
                               ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE))},
        {"CACHEWRITEPOLICY", LOGICAL_DRIVE_TYPE, CACHE_WRITE_POLICY,
         oneOf(choices({{{"WRITETHROUGH"}, ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH},
                        {{"WRITEBACK"}, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}}))},
        {"CACHEDLOGICALDRIVE", LOGICAL_DRIVE_TYPE, CACHED_DRIVE, integer(), CError::InvalidLogicalDrive},
        {"ACCEPTEULA", CONTROLLER_TYPE, ENCRYPTION_ACCEPT_EULA, oneOf(choices({{{kYes, "TRUE"}, kYes}}))},
        {"EXPRESSLOCALENCRYPTION", CONTROLLER_TYPE, ENCRYPTION_ONE_BUTTON,
         oneOf(choices({{{kEnable}, kEnable}, {{kEnableAndEncode}, kEnableAndEncode}, {{kYes, "TRUE"}, kYes}}))},
        {"ALLOWPLAINTEXT", CONTROLLER_TYPE, ENCRYPTION_ALLOW_PLAINTEXT,
         oneOf(trueOrFalse(ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE,
                           ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE))},
        {"FIRMWARELOCK", CONTROLLER_TYPE, FIRMWARE_LOCK,
         oneOf(choices({{{"LOCK", "ON", kEnable, "ENABLED"}, ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK},
                        {{"UNLOCK", "OFF", "DISABLE", "DISABLED"}, ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK}}))},
        {"CONTROLLERPASSWORD", CONTROLLER_TYPE, BOOT_PASSWORD_SET, secret()},
        {"CONTROLLERPASSWORDMODE", CONTROLLER_TYPE, BOOT_PASSWORD_MODE,
         oneOf(choices({{{"REMOVE"}, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE},
                        {{"SUSPEND"}, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND},
                        {{"RESUME"}, ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME}}))},
        {"CONTROLLERPASSWORDUNLOCK", CONTROLLER_TYPE, BOOT_PASSWORD_UNLOCK, secret()},
        {"ENCRYPTIONUSER", CONTROLLER_TYPE, ENCRYPTION_USER,
         oneOf(choices(
             {{{"CRYPTO"}, ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO}, {{"USER"}, ATTR_VALUE_ENCRYPTION_MYROLE_USER}}))},
        {"ENCRYPTIONPASSWORD", CONTROLLER_TYPE, ENCRYPTION_PASSWORD, secret()},
        {"ENCRYPTIONCRYPTOPASSWORDSET", CONTROLLER_TYPE, ENCRYPTION_CRYPTO_PASSWORD_SET, secret()},
        {"ENCRYPTIONUSERPASSWORDSET", CONTROLLER_TYPE, ENCRYPTION_USER_PASSWORD_SET, secret()},
        {"ENCRYPTIONRECOVERYQUESTION", CONTROLLER_TYPE, ENCRYPTION_RECOVERY_QUESTION_SET, verbatim()},
        {"ENCRYPTIONRECOVERYANSWER", CONTROLLER_TYPE, ENCRYPTION_RECOVERY_ANSWER_SET, secret()},
        {"ENCRYPTION", CONTROLLER_TYPE, ENCRYPTION,
         oneOf(choices({{{"ON", kEnable, "ENABLED"}, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
                        {{"OFF", "DISABLE", "DISABLED"}, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE}}))},
        {"ENCRYPTIONKEYMANAGER", CONTROLLER_TYPE, ENCRYPTION_KEY_MANAGER_MODE,
         oneOf(choices({{{"LOCAL", "STANDALONE"}, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE},
                        {{"REMOTE"}, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE}}))},
        {"ENCRYPTIONMASTERKEY", CONTROLLER_TYPE, ENCRYPTION_MASTER_KEY_NAME, secret()},
        {"ENCRYPTIONCLEARCONFIG", CONTROLLER_TYPE, ENCRYPTION_ZEROIZE, secret(plainWords({kYes}))},
        {"ENCRYPTIONREKEYCONTROLLER", CONTROLLER_TYPE, ENCRYPTION_REKEY_CONTROLLER,
         oneOf(choices({{{kYes, "TRUE"}, ""}}))},
        {"ENCRYPTIONREKEYARRAY", ARRAY_TYPE, ENCRYPTION_REKEY_ARRAY, oneOf(choices({{{kYes, "TRUE"}, ""}}))},
        {"ENCRYPTIONREKEYVOLUME", LOGICAL_DRIVE_TYPE, ENCRYPTION_REKEY_VOLUME, oneOf(choices({{{kYes, "TRUE"}, ""}}))},
        {"INSTANTSECUREERASE", LOGICAL_DRIVE_TYPE, ENCRYPTION_CRYPTO_ERASE, oneOf(choices({{{kYes, "TRUE"}, ""}}))},
        {"ENCRYPTIONENCODEARRAY", ARRAY_TYPE, ENCRYPTION_ENCODE_ARRAY,
         oneOf(choices({{{"PRESERVEDATA"}, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
                        {{"DESTROYDATA"}, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE}}))},
        {"ENCODE", LOGICAL_DRIVE_TYPE, ENCRYPTION_ENCODE,
         oneOf(choices({{{"PRESERVEDATA"}, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
                        {{"DESTROYDATA"}, ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE}}))},
        {"PLAINTEXT", LOGICAL_DRIVE_TYPE, ENCRYPTION_CREATE_PLAINTEXT,
         oneOf(trueOrFalse(ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE,
                           ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE))},
        {"ENCRYPTIONIMPORTFOREIGNMASTERKEY", CONTROLLER_TYPE, ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY, secret()},
        {"ENCRYPTIONRESCANKEYS", CONTROLLER_TYPE, ENCRYPTION_RESCAN_KEYS, oneOf(plainWords({kYes}))},
        {"ENCRYPTIONLOCALKEYCACHEENABLE", CONTROLLER_TYPE, ENCRYPTION_LOCAL_KEY_CACHE_ENABLE,
         oneOf(choices({{{kYes}, ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE},
                        {{kNo}, ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE}}))},
        {"ENCRYPTIONLOCALKEYCACHERETRYATTEMPTS", CONTROLLER_TYPE, ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS, integer()},
        {"ENCRYPTIONLOCALKEYCACHERETRYINTERVAL", CONTROLLER_TYPE, ENCRYPTION_LOCAL_KEY_CACHE_RETRY_INTERVAL, integer()},
        {"ENCRYPTIONKEYMANAGERAUTHENTICATION", CONTROLLER_TYPE, ENCRYPTION_BOOT_PASSWORD_SKIP,
         oneOf(trueOrFalse(ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE,
                           ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE))},
        {"ENCRYPTIONVOLATILEKEYS", LOGICAL_DRIVE_TYPE, ENCRYPTION_VOLATILE_KEYS,
         oneOf(trueOrFalse(ATTR_VALUE_VOLATILE_KEY_TRUE, ATTR_VALUE_VOLATILE_KEY_FALSE))},
        {"ENCRYPTIONVOLATILEKEYACTION", LOGICAL_DRIVE_TYPE, ENCRYPTION_VOLATILE_KEY_ACTION,
         oneOf(choices({{{"BACKUP"}, ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP},
                        {{"RESTORE"}, ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE},
                        {{"REMOVE"}, ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE}}))},
        {"HBA_WW_ID", INITIATOR_TYPE, HBA_WW_ID, verbatim()},
        {"CONNECTIONNAME", INITIATOR_TYPE, CONNECTION_NAME, verbatim()},
        {"HOSTMODE", INITIATOR_TYPE, HOST_MODE, verbatim()},
    };
    return table;
}
