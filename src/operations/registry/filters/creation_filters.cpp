#include "operations/registry/filters/creation_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/drive_type_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint8_t kSectorsPerTrack = 63;
constexpr std::uint64_t kMinimumDataBlocks =
    std::uint64_t{2} * Schema::LogicalDrive::MAX_HEADS * kSectorsPerTrack; ///< Two cylinders.
constexpr std::uint64_t kMinimumCacheBlocks = std::uint64_t{1} << 25;
constexpr std::uint64_t kLargestShortOffset = 0xFFFFFFFF;

bool encryptionForbidsNewVolumes(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) &&
           controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED);
}

bool hasAllItsLogicalDrives(const Schema::ArrayController& controller)
{
    return !logicalDriveCountRefusal(controller, findLogicalDrives(controller).size()).empty();
}

/// A restripe (an expansion, a move or a migration), under way or waiting for another, lays the data of its array out
/// anew across the free space that a new logical drive would take; a rebuild or a change of keys rewrites each logical
/// drive where it lies.
bool isRestriping(const Core::DevicePtr& logicalDrive)
{
    const std::string status = logicalDrive->GetValueFor(ATTR_NAME_STATUS);
    return status == ATTR_VALUE_STATUS_EXPANDING || status == ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION;
}

/// Refuses an array that restripes with the transforming reason, and one whose logical drives could not all be read
/// to tell as unread.
Core::FilterReturn checkNotRestriping(const Core::Device& array)
{
    if (std::ranges::any_of(findLogicalDrives(array), isRestriping))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
                                 "A logical drive of the array is being restriped - ATTR_NAME_STATUS is EXPANDING",
                                 "Wait for the transformation to complete");
    return isTransformingKnown(array) ? Core::available() : checkNotTransforming(array);
}

bool hasUsableUnassignedDrive(const Core::Device& controller)
{
    const auto drives = Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    return std::ranges::any_of(drives, [&](const auto& drive) { return isUsableForNewArray(*drive, controller); });
}

Core::FilterReturn checkArrayState(const Schema::Array& array, const Core::Device& controller)
{
    const bool isInitializing =
        array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE);
    const bool isOk =
        !array.HasAttribute(ATTR_NAME_STATUS) || array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
    const auto driveWithoutKey = Core::findDescendant(
        array, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY}});
    return Core::available()
        .refuseIf(isInitializing && !controller.IsAttributeTrue(ATTR_NAME_ENHANCED_RPI_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                  "The array status is initializing but the controller does not support enhanced RPI")
        .require(isOk || isInitializing, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                 "The array status is not OK - ATTR_NAME_STATUS != OK")
        .require(!driveWithoutKey, ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
                 "One or more encrypted logical drives is missing its encryption key");
}

/// The size that the free space gives without redundancy.
std::uint64_t largestLogicalDrive(const Schema::Array& array, const Core::Device& controller, bool isCache)
{
    const auto drives = static_cast<std::uint16_t>(array.GetDataDriveMap().count());
    return Schema::LogicalDrive::ComputeLogicalDriveSectors(
        {.freeBlocks = array.GetNumber(ATTR_NAME_FREE_BLOCKS),
         .driveCount = drives,
         .dataDriveCount = drives,
         .stripeSize = Schema::LogicalDrive::GetMaxParityStripeSize(controller),
         .sectorsPerTrack = kSectorsPerTrack,
         .largeLogicalDrivesSupported = true,
         .isCache = isCache});
}

} // namespace

Core::FilterReturn judgeFreeSpace(const Schema::Array& array, const Core::Device& controller, bool isCache)
{
    const bool isAddressable = array.GetNumber(ATTR_NAME_NEXT_DATA_OFFSET) <= kLargestShortOffset ||
                               controller.IsAttributeTrue(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED);
    const std::uint64_t blocks = largestLogicalDrive(array, controller, isCache);
    return Core::available()
        .require(isAddressable, ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED,
                 "The maximum data offset in the array has been reached (>2TB not supported)")
        .refuseIf(isCache && blocks < kMinimumCacheBlocks,
                  ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
                  "The caching volume size available is smaller than the minimum allowable size")
        .refuseIf(blocks < kMinimumDataBlocks, ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
                  "The size available is smaller than the minimum allowable data volume size");
}

bool isHealthyForNewArray(const Core::Device& drive, const Core::Device& controller)
{
    const bool replacesFailingDrives =
        controller.HasAttributeValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    return drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK) ||
           (!replacesFailingDrives && drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE));
}

bool isUsableForNewArray(const Core::Device& drive, const Core::Device& controller)
{
    return drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
           isHealthyForNewArray(drive, controller);
}

std::string_view newArrayRefusal(const Schema::ArrayController& controller, std::size_t arrays,
                                 std::size_t logicalDrives, bool hasUsableDrive)
{
    // An array needs a logical drive, so one limit serves both.
    if (arrays >= controller.getMaxLogicalDrives())
        return ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED;
    if (const std::string_view refusal = logicalDriveCountRefusal(controller, logicalDrives); !refusal.empty())
        return refusal;
    return hasUsableDrive ? "" : ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE;
}

std::string_view logicalDriveCountRefusal(const Schema::ArrayController& controller, std::size_t logicalDrives)
{
    return logicalDrives >= controller.getMaxLogicalDrives()
               ? ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED
               : "";
}

Core::FilterReturn FilterCreateLogicalDrive::Apply(Core::Device& device) const
{
    Core::FilterReturn result = FilterIsDataLogicalDevice(m_options.cachingLogicalDrive).Apply(device);
    const auto array = Core::ancestor<Schema::Array>(device);
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    if (!controller)
        return result.require(notApplicable());

    // The array's reading publishes no free space where its logical drives could not all be read, and then its status
    // is not known either.
    return result.require(FilterControllerStatus(), *controller)
        .require(checkPendingModeRead(*controller))
        .require(FilterControllerStatusHBAMode(), *controller)
        .require(array->HasAttribute(ATTR_NAME_NEXT_DATA_OFFSET) && array->HasAttribute(ATTR_NAME_FREE_BLOCKS),
                 ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN,
                 "The logical drives of the array could not all be read - attributes ATTR_NAME_NEXT_DATA_OFFSET and "
                 "ATTR_NAME_FREE_BLOCKS are not published")
        .require(FilterArrayOnOneDriveSet(), *array) // before the status that such an array has for that reason
        .require(checkArrayState(*array, *controller))
        .require(checkNotRestriping(*array))
        .refuseIf(encryptionForbidsNewVolumes(*controller), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                  "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)")
        .refuseIf(!m_options.skipLogicalDriveCountCheck && hasAllItsLogicalDrives(*controller),
                  ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED,
                  "The maximum number of logical drives has been reached on this controller")
        .require(judgeFreeSpace(*array, *controller, m_options.cachingLogicalDrive))
        .refuseIf(controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
}

Core::FilterReturn judgeNewArrayState(Core::Device& device)
{
    Core::FilterReturn result = checkPendingModeRead(device);
    result.require(FilterControllerStatusHBAMode(), device)
        .refuseIf(encryptionForbidsNewVolumes(device), ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT)
        .require(FilterControllerStatus(), device);
    return result;
}

Core::FilterReturn FilterCreateArray::Apply(Core::Device& device) const
{
    Core::FilterReturn result = judgeNewArrayState(device);
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return result.require(notApplicable());

    const std::string_view refusal =
        newArrayRefusal(*controller, findArrays(controller).size(), findLogicalDrives(*controller).size(),
                        hasUsableUnassignedDrive(*controller));
    return result.refuseIf(!refusal.empty(), refusal)
        .refuseIf(device.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
}

Core::FilterReturn FilterConfigureUnassignedPhysicalDrive::judge(Core::Device& controller) const
{
    return FilterCreateArray().Apply(controller);
}

Core::FilterReturn FilterConfigureUnusedSpace::Apply(Core::Device& device) const
{
    Core::FilterReturn result = Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE);
    for (const auto& array : findArrays(device)) {
        result = FilterCreateLogicalDrive().Apply(*array);
        if (result)
            break;
    }
    return result;
}
