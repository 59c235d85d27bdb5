#include "operations/registry/filters/deletion_filter.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters/cache_filters.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

/// The deletion of one logical drive.
class Deletion {
public:
    /// The partner is the cache volume of the drive in question. Its own is not followed: two drives may name each
    /// other.
    enum class Subject { Drive, Partner };

    static Core::FilterReturn check(Core::Device& device, Subject subject);

private:
    Deletion(Schema::LogicalDrive& drive, const Core::Device& array, const Core::Device& controller)
        : m_drive(drive), m_array(array), m_controller(controller)
    {}

    bool isLastInArray() const;
    bool isPrimary() const;
    bool isCache() const;
    bool isInLastCacheArray() const;
    bool isHeldByItsCacheVolume() const;
    bool hasFailedNeighbour() const;
    bool hasOversizedStripeBehind() const;

    Core::FilterReturn checkPlace() const;
    Core::FilterReturn checkPrimary(Subject subject) const;
    Core::FilterReturn checkCache() const;
    Core::FilterReturn checkControllerCanTransform() const;
    Core::FilterReturn checkDrivesCanMoveUp() const;

    Schema::LogicalDrive& m_drive;
    const Core::Device& m_array;
    const Core::Device& m_controller;
};

Core::FilterReturn Deletion::check(Core::Device& device, Subject subject)
{
    const auto drive = Core::ancestor<Schema::LogicalDrive>(device);
    const auto array = Core::findAncestor(drive, ATTR_VALUE_TYPE_ARRAY);
    const auto controller = findController(array);
    if (!controller)
        return notApplicable();

    const Deletion deletion(*drive, *array, *controller);
    const bool movesOthers = !deletion.isLastInArray();

    Core::FilterReturn result = deletion.checkPlace();
    if (deletion.isPrimary())
        result.require(deletion.checkPrimary(subject));
    if (deletion.isCache())
        result.require(deletion.checkCache());
    if (movesOthers)
        result.require(deletion.checkControllerCanTransform());
    result.refuseIf(drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED),
                    ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED);
    if (movesOthers)
        result.require(deletion.checkDrivesCanMoveUp());
    return result.require(checkVolumeNotInUse(*drive));
}

Core::FilterReturn Deletion::checkPlace() const
{
    return Core::available()
        .refuseIf((isPrimary() || isCache()) && !m_controller.IsAttributeTrue(ATTR_NAME_SSD_CACHING_ENABLED),
                  ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING,
                  "This volume is using SSD Caching, but the controller reports it does not support SSD Caching",
                  "Use Clear Configuration")
        .require(m_drive.HasAttribute(ATTR_NAME_DRIVE_NUMBER) &&
                     m_array.HasAttribute(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE),
                 ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN)
        .refuseIf(m_controller.HasAttribute(ATTR_NAME_CACHE_ARRAY_COUNT_ERROR) && !isInLastCacheArray(),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY,
                  "There is more than one cache array, and this logical volume is not in the last one",
                  "Find the last cache array and delete it");
}

Core::FilterReturn Deletion::checkPrimary(Subject subject) const
{
    return Core::available()
        .require(isLastInArray(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY)
        .refuseIf(subject == Subject::Drive && isHeldByItsCacheVolume(),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY);
}

Core::FilterReturn Deletion::checkCache() const
{
    return Core::available()
        .require(isLastInArray(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY)
        .require(FilterCacheVolumeIsClean(), m_drive);
}

Core::FilterReturn Deletion::checkControllerCanTransform() const
{
    return Core::available()
        .require(FilterControllerStatus(), m_drive)
        .require(FilterTransformationCapable(), m_drive)
        .require(FilterCacheStatus(), m_drive)
        .require(FilterIsNotCaching(), m_drive);
}

Core::FilterReturn Deletion::checkDrivesCanMoveUp() const
{
    // Drive sets first: an array left on two of them has a status that is not OK for that reason.
    return Core::available()
        .require(FilterArrayOnOneDriveSet(), m_drive)
        .refuseIf(m_array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE),
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .require(!m_array.HasAttribute(ATTR_NAME_STATUS) ||
                     m_array.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                 "The array status is not OK - ATTR_NAME_STATUS != OK")
        .require(m_controller.IsAttributeTrue(ATTR_NAME_MOVE_LUN_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED)
        .refuseIf(hasFailedNeighbour(), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE)
        .refuseIf(hasOversizedStripeBehind(), ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                  "A logical drive with a higher offset has a full stripe size which is larger than the controller "
                  "transformation memory");
}

bool Deletion::isLastInArray() const
{
    return m_array.HasAttributeValue(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE,
                                     m_drive.GetValueFor(ATTR_NAME_DRIVE_NUMBER));
}

bool Deletion::isPrimary() const
{
    return m_drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

bool Deletion::isCache() const
{
    return m_drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
}

bool Deletion::isInLastCacheArray() const
{
    const auto cacheArrays = Core::findDescendants(m_controller, ATTR_VALUE_TYPE_ARRAY,
                                                   {{ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});
    const std::string lastLabel = cacheArrays.empty() ? "" : cacheArrays.back()->GetValueFor(ATTR_NAME_ARRAY_LABEL);
    return m_array.GetValueFor(ATTR_NAME_ARRAY_LABEL) == lastLabel;
}

/// The cache volume goes with its primary. Only its place in its array counts: one that is last may be write-back.
bool Deletion::isHeldByItsCacheVolume() const
{
    const std::string number = m_drive.GetValueFor(ATTR_NAME_CACHE_LUN);
    const auto cache =
        Core::findDescendant(m_controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_DRIVE_NUMBER, number}});
    const auto cacheArray = Core::findAncestor(cache, ATTR_VALUE_TYPE_ARRAY);
    return cacheArray && !cacheArray->HasAttributeValue(ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, number) &&
           !check(*cache, Subject::Partner);
}

bool Deletion::hasFailedNeighbour() const
{
    const auto failed =
        Core::findDescendants(m_array, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED}});
    return std::any_of(failed.begin(), failed.end(), [this](const auto& drive) { return drive.get() != &m_drive; });
}

bool Deletion::hasOversizedStripeBehind() const
{
    if (!m_drive.HasAttribute(ATTR_NAME_DATA_OFFSET))
        return false;
    const auto drives = findLogicalDrives(m_array);
    return std::any_of(drives.begin(), drives.end(), [this](const Core::DevicePtr& drive) {
        return drive->GetNumber(ATTR_NAME_DATA_OFFSET) > m_drive.GetNumber(ATTR_NAME_DATA_OFFSET) &&
               drive->IsAttributeTrue(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    });
}

} // namespace

Core::FilterReturn FilterDeleteableLogicalDrive::Apply(Core::Device& logicalDrive) const
{
    return Deletion::check(logicalDrive, Deletion::Subject::Drive);
}

Core::FilterReturn checkVolumeNotInUse(const Schema::LogicalDrive& drive, std::string_view inUseComment)
{
    using enum Schema::LogicalDrive::VolumeUse;
    switch (drive.GetVolumeUse()) {
    case InUse:
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS, inUseComment);
    case Unknown:
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_MOUNT_TABLES_UNREADABLE);
    case Free:
        break;
    }
    return Core::available();
}

std::optional<Core::OperationReturn> refuseWhileInUse(const Core::Devices<Schema::LogicalDrive>& drives)
{
    using enum Schema::LogicalDrive::VolumeUse;
    const auto isIn = [&](Schema::LogicalDrive::VolumeUse use) {
        return std::ranges::any_of(drives, [&](const auto& drive) { return drive->GetVolumeUse() == use; });
    };
    if (isIn(InUse))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES);
    if (isIn(Unknown))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_MOUNT_TABLES_UNREADABLE);
    return std::nullopt;
}
