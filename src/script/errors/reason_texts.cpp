#include "script/errors/error_collector.h"

#include "common/text.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

struct ReasonSentence {
    std::string_view key;
    std::string_view sentence;
};

/// Where the tool cannot tell a volume in use from a free one.
constexpr std::string_view kMountTablesUnreadable =
    "  MOUNT TABLES UNREADABLE. The mounts (/etc/mtab, /proc/self/mounts, and /proc/self/mountinfo for a mounted "
    "device "
    "that has no node) or the active swap (/proc/swaps) could not be read, so whether a volume is in use is not known; "
    "mount /proc to let them be read";

constexpr ReasonSentence kReasonSentences[] = {
    {ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
     ". You cannot extend or migrate logical drives on this controller because the controller does not contain a "
     "battery backed cache. Without a battery backed cache, a loss of power or other interruption during extension or "
     "migration would cause data loss. "},
    {ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE,
     ". There are no disks available to assign as spares, or no disks of the appropriate type or size."},
    {ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE,
     ". There are no disks available to assign to this array."},
    {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED, ". The Array Controller is not configured."},
    {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
     ". The Array has one or more Logical Drives Parity Initializing."},
    {ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE, ". There is no space available on the array."},
    {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING, ". The array is transforming."},
    {ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVES_ON_DIFFERENT_DRIVES,
     ". The logical drives of the array stand on different drives, as a change of its drives stopped part of the way. "
     "Give the array the drives that it is to have first."},
    {ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_STOPPED_PART_OF_THE_WAY,
     ". The logical drives of the array stand on different drives, as a split of it stopped part of the way. Delete "
     "the logical drives that were not split first, from the last one down."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG,
     ". The maximum volume count for this controller has been reached."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD, ". The password supplied is invalid."},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_RETRIEVAL_INCOMPLETE,
     "  KEY RETRIEVAL INCOMPLETE. The controller had not retrieved its keys from the key manager when it was read, so "
     "only its answers once the master key is sent can tell whether it takes the key, and -reset does not clear the "
     "controller before them. Send the encryption statements in a run without -reset first."},
    {ATTR_VALUE_UNAVAILABLE_REASON_MOUNT_TABLES_UNREADABLE, kMountTablesUnreadable},
    {ATTR_VALUE_OPERATION_FAILURE_REASON_MOUNT_TABLES_UNREADABLE, kMountTablesUnreadable},
};

/// What a reason that is said as its key goes on to say: how to lift a state that a script would not otherwise know how
/// to get past.
constexpr ReasonSentence kReasonAdvice[] = {
    {ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
     ". The controller waits for its boot password, which ControllerPasswordUnlock= in the controller's section "
     "gives."},
};

constexpr std::string_view kReasonPrefixes[] = {"ATTR_VALUE_UNAVAILABLE_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON"};

} // namespace

std::string CError::getReasonText(std::string_view key)
{
    for (const ReasonSentence& reason : kReasonSentences) {
        if (reason.key == key)
            return std::string(reason.sentence);
    }
    for (const ReasonSentence& advice : kReasonAdvice) {
        if (advice.key == key)
            return reasonKeyToText(key).append(advice.sentence);
    }
    return reasonKeyToText(key);
}

std::string CError::reasonKeyToText(std::string_view key)
{
    for (std::string_view prefix : kReasonPrefixes) {
        if (key.starts_with(prefix)) {
            key.remove_prefix(prefix.size());
            break;
        }
    }
    return " " + Common::replaceAll(key, "_", " ");
}
