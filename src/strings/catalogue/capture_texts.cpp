// The values that a capture shows. These texts are part of the script format: the reader must accept them as they are.

#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_VALUE_REBUILD_PRIORITY_HIGH, "High"},
    {ATTR_VALUE_REBUILD_PRIORITY_LOW, "Low"},
    {ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, "Medium"},
    {ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW, "Low"},
    {ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM, "Medium"},
    {ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH, "MediumHigh"},
    {ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, "High"},

    {ATTR_VALUE_EXPAND_PRIORITY_HIGH, "High"},
    {ATTR_VALUE_EXPAND_PRIORITY_LOW, "Low"},
    {ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, "Medium"},

    {ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED, "Disabled"},
    {ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED, "Enabled"},

    {ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED, "Enabled"},
    {ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED, "Disabled"},

    {ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED, "Disabled"},
    {ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED, "Enabled"},

    {ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED, "Disabled"},
    {ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED, "Enabled"},

    {ATTR_VALUE_ELEVATOR_SORT_DISABLED, "Disabled"},
    {ATTR_VALUE_ELEVATOR_SORT_ENABLED, "Enabled"},

    {ATTR_VALUE_QUEUE_DEPTH_2, "2"},
    {ATTR_VALUE_QUEUE_DEPTH_4, "4"},
    {ATTR_VALUE_QUEUE_DEPTH_8, "8"},
    {ATTR_VALUE_QUEUE_DEPTH_16, "16"},
    {ATTR_VALUE_QUEUE_DEPTH_32, "32"},
    {ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC, "Automatic"},

    {ATTR_VALUE_STATUS_ARGUMENT_INVALID, "Argument Invalid"},
    {ATTR_VALUE_STATUS_ARGUMENT_MISSING, "Argument Missing"},
    {ATTR_VALUE_STATUS_COMMUNICATION_ERROR, ""},
    {ATTR_VALUE_STATUS_CRITICAL, "Critical"},
    {ATTR_VALUE_STATUS_DEGRADED, "Degraded"},
    {ATTR_VALUE_STATUS_DEVICE_DELETED, "Device Deleted"},
    {ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
     " One or more physical drives in array <0ID> on the cache module has been moved, are missing, or have failed. To "
     "correct this problem, restore the configuration to its original state or delete the array and save your "
     "configuration. "},
    {ATTR_VALUE_STATUS_TRANSFORMING, "Transforming"},
    {ATTR_VALUE_STATUS_FAILED, "Failed"},
    {ATTR_VALUE_STATUS_FAILURE, "Failure"},
    {ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, "Failed due to Predictive Spare Activation"},
    {ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED, "Hardware Overheated"},
    {ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING, "Hardware Overheating"},
    {ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE, "Failed Physical Drive"},
    {ATTR_VALUE_STATUS_INTERIM_RECOVERY, "Interim Recovery Mode"},
    {ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS, "Not OK. Logical Drives Not Contiguous"},
    {ATTR_VALUE_STATUS_NOT_CONFIGURED, "Not Configured"},
    {ATTR_VALUE_STATUS_NOT_OK, "Not OK"},
    {ATTR_VALUE_STATUS_NOT_SUPPORTED, "Not Supported"},
    {ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, "Not Available"},
    {ATTR_VALUE_STATUS_OFFLINE, "Offline"},
    {ATTR_VALUE_STATUS_OK, "OK"},
    {ATTR_VALUE_STATUS_OK_OBDR_MODE, "CDROM emulation mode"},
    {ATTR_VALUE_STATUS_ONLINE, "Online"},
    {ATTR_VALUE_STATUS_PASSED, "Passed"},
    {ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
     "An internal error occurred and the previous operation could not be performed"},
    {ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, "Predictive Failure"},
    {ATTR_VALUE_STATUS_READY_FOR_RECOVERY, "Ready for Rebuild"},
    {ATTR_VALUE_STATUS_REBUILDING, "Rebuilding"},
    {ATTR_VALUE_STATUS_REBUILD_WAIT, "Waiting for rebuild"},
    {ATTR_VALUE_STATUS_RECOVERING, "Recovering"},
    {ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL, "Not OK. Invalid Spare Drive Assigned"},
    {ATTR_VALUE_STATUS_SUCCESS, "Success"},
    {ATTR_VALUE_STATUS_UNKNOWN, "Unknown"},
    {ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED, "Incorrect Drive Replaced"},
    {ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT, "SCSI ID Conflict"},
    {ATTR_VALUE_STATUS_EJECTED, "Ejected"},
    {ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, "Erase In Progress"},
    {ATTR_VALUE_STATUS_ERASE_ABORTED, "Erase Aborted"},
    {ATTR_VALUE_STATUS_ERASE_COMPLETED, "Erase Complete. Reenable Before Using."},
    {ATTR_VALUE_STATUS_ERASE_FAILED, "Erase Failed"},
    {ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, "Queued For Erase"},
    {ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE, "Transient Data Drive"},
    {ATTR_VALUE_STATUS_EXPANDING, "Transforming"},
    {ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION, "Waiting for Transformation"},
    {ATTR_VALUE_STATUS_HAS_ERASING_DRIVE, "Drive Erase Operation Pending, Running, or Completed"},
    {ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED, "Not Attached"},
    {ATTR_VALUE_STATUS_SIZE_NOT_VALID, "Unsupported"},
    {ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE, "Array has Initializing Logical Drive"},
    {ATTR_VALUE_STATUS_RPI_IN_PROGRESS, "Rapid Parity Initialization In Progress"},
    {ATTR_VALUE_STATUS_RPI_QUEUED, "Queued for Rapid Parity Initialization"},
    {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY, "Offline - Encrypted volume without key"},
    {ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE, "Plaintext volume rejected in encrypting mode"},
    {ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, "Encryption migration"},
    {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, "Rekeying"},
    {ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED, "Volume encode requested"},
    {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED, "Rekey requested"},
    {ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER,
     "Logical volume is unsupported on this controller. Host access to this volume is denied. Volume may still be "
     "deleted/reconfigured with data loss."},
    {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF, "Encryption Off"},

    {ATTR_VALUE_CACHE_ALGORITHM_HASHING, "Hashing"},
    {ATTR_VALUE_CACHE_ALGORITHM_HASHING2, "Hashing"},
    {ATTR_VALUE_CACHE_ALGORITHM_ONE_LINE, "One Line"},
    {ATTR_VALUE_CACHE_ALGORITHM_REGIONAL, "Regional"},
    {ATTR_VALUE_CACHE_ALGORITHM_SIMPLE, "Simple"},
    {ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN, "Unknown"},

    {ATTR_VALUE_CACHE_WRITE_POLICY_READONLY, "readonly"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, "writeback"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, "writethrough"},
    {ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN, "Unknown"},

    {ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON, "On"},
    {ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF, "Off"},

    {ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE, "False"},
    {ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE, "True"},

    {ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED, "Disabled"},
    {ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, "Enabled"},

    {ATTR_VALUE_PORT_MODE_KORVANE, "RAID"},
    {ATTR_VALUE_PORT_MODE_HBA, "HBA"},
    {ATTR_VALUE_PORT_MODE_MIXED, "Mixed"},
    {ATTR_VALUE_PORT_MODE_UNKNOWN, "Unknown"},

    {ATTR_VALUE_INTERFACE_PARALLEL, "Parallel SCSI"},
    {ATTR_VALUE_INTERFACE_SAS, "SAS"},
    {ATTR_VALUE_INTERFACE_SAS_LOGICAL, "SAS Logical"},
    {ATTR_VALUE_INTERFACE_SAS_SSD, "Solid State SAS"},
    {ATTR_VALUE_INTERFACE_SATA, "SATA"},
    {ATTR_VALUE_INTERFACE_SATA_LOGICAL, "SATA Logical"},
    {ATTR_VALUE_INTERFACE_SATA_SSD, "Solid State SATA"},
    {ATTR_VALUE_INTERFACE_NVME, "NVMe"},
    {ATTR_VALUE_INTERFACE_EXPANDER, "Expander"},
    {ATTR_VALUE_INTERFACE_SEP, "Sep"},
    {ATTR_VALUE_INTERFACE_CONTROLLER, "Controller"},
    {ATTR_VALUE_INTERFACE_SMP, "SMP"},
    {ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED, "Phy Not Connected"},
    {ATTR_VALUE_INTERFACE_UNKNOWN, "Unknown"},
    {ATTR_VALUE_INTERFACE_SATA_SMR_DM, "SATA SMR DM"},
    {ATTR_VALUE_INTERFACE_SAS_SMR_DM, "SAS SMR DM"},
};

} // namespace

Rows captureTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
