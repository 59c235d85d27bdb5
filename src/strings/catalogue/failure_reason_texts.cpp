// Why an operation or a drive has failed.

#include "interface/more/display.h"
#include "interface/vocabulary.h"
#include "strings/catalogue/topics.h"

namespace DisplayCatalogue {
namespace {

using namespace Interface::Vocabulary;

constexpr Row kRows[] = {
    {ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED, "Feature unsupported"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE, "Has split cache"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_CONTROLLER_KEY, "Unable to retrieve controller key"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES, "Has mounted volumes"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_MOUNT_TABLES_UNREADABLE, "Mount tables unreadable"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT, "Encryption timeout"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_VXBRANTEL, "Not available with QEL Brantel"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_INSUFFICIENT_PRIVELEGE, "Insufficient Privelege"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY,
     "The operation failed because Keltrin was unable to retrieve the master key"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND,
     "The operation failed because the master key was not found."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES, "No drives."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS, "Drive not visible to the OS"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD,
     "Invalid Password: You entered a wrong password for login or the new password provided does not meet the "
     "complexity requirements as stated in the description for set password."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE, "Key size"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_MISSING_KEY_NAME, "Missing key"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID,
     "Key Manager retrieval status not valid"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED, "Key Manager not configured"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_RETRIEVAL_INCOMPLETE, "Key retrieval from the key manager incomplete"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION, "Key Manager no connection"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN, "Not logged in"},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED,
     "The maximum strip size has been exceeded. Please select fewer number of drives, or an even number of drives, and "
     "try again."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH, "SMR disk type mismatch"},

    {ATTR_VALUE_LAST_FAILURE_REASON_ABORTED_COMMAND, "Aborted Command"},
    {ATTR_VALUE_LAST_FAILURE_REASON_AUTOSENSE_FAILED, "Autosense failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_BUS_RESET_RECOVERY_ABORTED, "Bus reset recovery aborted"},
    {ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS, "Chim hung bus"},
    {ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED, "Chim scan failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_DEFERRED_WRITE_ERROR, "Deferred write error"},
    {ATTR_VALUE_LAST_FAILURE_REASON_DRIVE_NOT_IN_48BIT_MODE, "Drive not in 48bit mode"},
    {ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS, "Error erasing ris"},
    {ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS, "Error saving ris"},
    {ATTR_VALUE_LAST_FAILURE_REASON_FAIL_DRIVE_COMMAND, "Fail drive command"},
    {ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_EMPTY, "Faulty id bay empty"},
    {ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_OCCUPIED, "Faulty id bay occupied"},
    {ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_INVALID_BAY, "Faulty id invalid bay"},
    {ATTR_VALUE_LAST_FAILURE_REASON_GDP_MODE_SENSE_FAILED, "Gdp mode sense failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_GDP_VPD_INQUIRY_FAILED, "Gdp vpd inquiry failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HARDWARE_ERROR, "Hardware error"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DOMAIN_VALIDATION_FAILED, "Hot plug domain validation failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DRIVE_TYPE_MIX, "Hot plug drive type mix"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REPLACEMENT_TOO_SMALL, "Hot plug replacement too small"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REQUEST_SENSE_FAILED, "Hot plug request sense failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_START_UNIT_FAILED, "Hot plug start unit failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_HOT_REMOVED, "Hot removed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_DOMAIN_VALIDATION_FAILED, "Init domain validation failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_DRIVE_TYPE_MIX, "Init drive type mix"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_HOT_PLUG_PROBE_FAILED, "Init hot plug probe failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_REPLACEMENT_TOO_SMALL, "Init replacement too small"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_REQUEST_SENSE_FAILED, "Init request sense failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_RESET_RECOVERY_ABORTED, "Init reset recovery aborted"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INIT_START_UNIT_FAILED, "Init start unit failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INQUIRY_FAILED, "Inquiry failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INVALID_BLOCK_SIZE, "Invalid block size"},
    {ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH, "Invalid target tsh"},
    {ATTR_VALUE_LAST_FAILURE_REASON_KC_VOLUME_FAILED, "Kc volume failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED, "Mark bad failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED_IN_FINISH_REMAP, "Mark bad failed in finish remap"},
    {ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_1, "Medium error 1"},
    {ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_2, "Medium error 2"},
    {ATTR_VALUE_LAST_FAILURE_REASON_MISSING_IN_SAVE_RIS, "Missing in save ris"},
    {ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE, "No failure"},
    {ATTR_VALUE_LAST_FAILURE_REASON_NON_DISK_DEVICE, "Non disk device"},
    {ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY, "Not ready"},
    {ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY_BAD_SENSE, "Not ready bad sense"},
    {ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_DRIVE_TYPE_MIX, "Offline drive type mix"},
    {ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE, "Offline erase"},
    {ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE, "Offline erase complete"},
    {ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_TOO_SMALL, "Offline too small"},
    {ATTR_VALUE_LAST_FAILURE_REASON_ONLY_ONE_CTLR_CAN_SEE_DRIVE, "Only one ctlr can see drive"},
    {ATTR_VALUE_LAST_FAILURE_REASON_PHY_RESET_FAILED, "Phy reset failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_PROTOCOL_ADAPTER_FAILED, "Protocol adapter failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_QUEUE_FULL_ON_ZERO, "Queue full on zero"},
    {ATTR_VALUE_LAST_FAILURE_REASON_READ_CAPACITY_FAILED, "Read capacity failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_REBUILD_WRITE_ERROR, "Rebuild write error"},
    {ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED, "Smart error reported"},
    {ATTR_VALUE_LAST_FAILURE_REASON_SPIN_UP_FAILURE_IN_RECOVER, "Spin up failure in recover"},
    {ATTR_VALUE_LAST_FAILURE_REASON_TIMEOUT, "Timeout"},
    {ATTR_VALUE_LAST_FAILURE_REASON_UNEXPECTED_REPLACEMENT, "Unexpected replacement"},
    {ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN, "Unknown"},
    {ATTR_VALUE_LAST_FAILURE_REASON_WRITE_ERROR_AFTER_REMAP, "Write error after remap"},
    {ATTR_VALUE_LAST_FAILURE_REASON_WRITE_PROTECTED, "Write protected"},
    {ATTR_VALUE_LAST_FAILURE_REASON_WRITE_RETRIES_FAILED, "Write retries failed"},
    {ATTR_VALUE_LAST_FAILURE_REASON_WRONG_REPLACE, "Wrong replace"},
};

} // namespace

Rows failureReasonTexts()
{
    return kRows;
}

} // namespace DisplayCatalogue
