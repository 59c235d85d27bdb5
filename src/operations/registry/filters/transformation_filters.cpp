#include "operations/registry/filters/transformation_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/encryption/shared/volume_checks.h"
#include "operations/registry/filters/controller_filter.h"
#include "schema/array/array.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kKeyWorkFlags[] = {
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,        ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
};

bool anyLogicalDrive(const Core::Device& device, bool (*test)(const Core::Device&))
{
    const auto drives = findLogicalDrives(device);
    return std::any_of(drives.begin(), drives.end(), [test](const Core::DevicePtr& drive) { return test(*drive); });
}

bool isBusyWithEncryption(const Core::Device& drive)
{
    if (!drive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
        return false;
    const auto isSet = [&drive](const char* flag) { return drive.IsAttributeTrue(flag); };
    return std::any_of(std::begin(kKeyWorkFlags), std::end(kKeyWorkFlags), isSet) ||
           drive.HasAnyAttributeValue(ATTR_NAME_STATUS,
                                      {ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
                                       ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
                                       ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
                                       ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY});
}

bool isLockedOutByEncryption(const Core::Device& drive)
{
    return drive.HasAnyAttributeValue(
        ATTR_NAME_STATUS,
        {ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
         ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
         ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE, ATTR_VALUE_STATUS_UNKNOWN});
}

bool hasFailed(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
}

bool hasOversizedStripe(const Core::Device& drive)
{
    return drive.IsAttributeTrue(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
}

} // namespace

bool hasTransformationMemory(const Core::Device& controller)
{
    return controller.GetNumber(ATTR_NAME_TRANSFORMATION_CACHE_SIZE) != 0 ||
           controller.IsAttributeTrue(ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT);
}

bool isTransformingKnown(const Core::Device& array)
{
    return !array.HasAttributeValue(ATTR_NAME_IS_ARRAY_TRANSFORMING, ATTR_VALUE_IS_ARRAY_TRANSFORMING_UNKNOWN);
}

bool isArrayStateRead(const Core::Device& array)
{
    // Its status would be taken for a failure, and its zero free space for a full array.
    return !array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_UNKNOWN) && isTransformingKnown(array);
}

Core::DevicePtr findArrayOfUnknownState(Core::DeviceRef scope)
{
    Core::DeviceList arrays = findArrays(scope);
    if (arrays.empty())
        arrays = findParentArrays(scope);
    const auto found =
        std::ranges::find_if(arrays, [](const Core::DevicePtr& array) { return !isArrayStateRead(*array); });
    return found != arrays.end() ? *found : nullptr;
}

Core::FilterReturn checkNotTransforming(const Core::Device& array)
{
    return Core::available()
        .refuseIf(array.IsAttributeTrue(ATTR_NAME_IS_ARRAY_TRANSFORMING),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
                  "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE",
                  "Wait for the transformation to complete")
        .refuseIf(!isTransformingKnown(array), ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN,
                  "The logical drives of the array could not all be read - ATTR_NAME_IS_ARRAY_TRANSFORMING is UNKNOWN");
}

Core::FilterReturn FilterTransformationCapable::Apply(Core::Device& device) const
{
    const auto array = Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY);
    const auto controller = findController(array);
    if (!controller)
        return notApplicable();

    return checkNotTransforming(*array)
        .refuseIf(controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) &&
                      anyLogicalDrive(*array, isBusyWithEncryption),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
                  "The logical drive status is not OK")
        .refuseIf(device.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                  "The logical drive is encrypted but controller encryption is OFF",
                  "Enable encryption on the controller")
        .refuseIf(device.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED,
                  "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
                  "Can occur when a logical drive is deleted after an erase")
        .require(hasTransformationMemory(*controller), ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO,
                 "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
                 "Repair or add a cache board");
}

Core::FilterReturn FilterArrayLDStatus::Apply(Core::Device& device) const
{
    Core::FilterReturn result;
    result.refuseIf(anyLogicalDrive(device, hasFailed), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE,
                    "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED",
                    "Replace the failed physical drives or perform Heal Array");
    for (const auto& drive : findLogicalDrives(device)) {
        result.refuseIf(isLockedOutByEncryption(*drive), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                        "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or "
                        "ENCRYPTED_VOLUME_WITHOUT_KEY or ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or "
                        "PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN");
        result.refuseIf(Operations::isMovingVolatileKeys(*drive), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                        "DEK backup/restore is in progress");
    }
    return result;
}

Core::FilterReturn FilterArrayOnOneDriveSet::Apply(Core::Device& device) const
{
    // A split takes no change of the array's drives: its way out goes through the logical drives that it did not split.
    const auto array = Core::ancestor<Schema::Array>(device);
    if (array && array->IsSplitPartOfTheWay())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_STOPPED_PART_OF_THE_WAY,
                                 "The logical drives of the array stand on different drives, as a split stopped",
                                 "Delete the logical drives that were not split, from the last one down");
    return Core::available().refuseIf(array && !array->HasOneDriveSet(),
                                      ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVES_ON_DIFFERENT_DRIVES,
                                      "The logical drives of the array stand on different drives",
                                      "Expand, move or shrink the array to the drives that it is to have");
}

Core::FilterReturn FilterArrayLDTransformStatus::Apply(Core::Device& device) const
{
    return Core::available().refuseIf(
        anyLogicalDrive(device, hasOversizedStripe), ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
        "The volume full stripe size is larger than the controller transformation memory");
}

Core::FilterReturn FilterArrayTransformationCapable::Apply(Core::Device& device) const
{
    return Core::available().refuseIf(anyLogicalDrive(device, hasOversizedStripe),
                                      ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                                      "A logical drive in the array has a stripe size too large to transform");
}
