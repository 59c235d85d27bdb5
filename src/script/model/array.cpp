#include "script/model/array.h"

#include "common/capacity.h"
#include "common/numbers.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/spares/manage_spares.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/config/spares/spare_candidates.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/array.h"
#include "script/actioneers/drive_selection.h"
#include "script/model/drive_listings.h"
#include "script/model/field.h"
#include "script/support/drive_references.h"
#include "script/support/seen_sources.h"

#include <algorithm>
#include <set>

using namespace Interface::Vocabulary;

namespace {

constexpr Field<Array> kFields[] = {
    {&Array::m_label, ATTR_NAME_ARRAY_LABEL},
    {&Array::m_number, ATTR_NAME_ARRAY_NUMBER},
    {&Array::m_status, ATTR_NAME_STATUS, FieldForm::DisplayText},
    {&Array::m_arrayType, ATTR_NAME_ARRAY_TYPE},
    {&Array::m_freeBlocks, ATTR_NAME_FREE_BLOCKS},
    {&Array::m_spareRebuildMode, ATTR_NAME_SPARE_REBUILD_MODE},
    {&Array::m_accelerationMode, ATTR_NAME_ACCELERATION_MODE},
};

/// A drive that did not answer, or is gone, is of no kind.
bool mixesInterfaces(const Core::DeviceList& drives)
{
    std::set<std::string> interfaces;
    for (const Core::DevicePtr& drive : drives) {
        if (std::string interface = drive->GetValueFor(ATTR_NAME_INTERFACE);
            Operations::tellsItsInterface(*drive) && !interface.empty())
            interfaces.insert(std::move(interface));
    }
    return interfaces.size() > 1;
}

/// No script word stands for a name with a suffix, and the plain ones do not cover the logical interfaces.
bool isSelectedByShortName(const Core::DevicePtr& drive)
{
    return getRecordingSuffix(drive).empty() &&
           !drive->HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                        {ATTR_VALUE_INTERFACE_SAS_LOGICAL, ATTR_VALUE_INTERFACE_SATA_LOGICAL});
}

/// A rebuild of its array gives a drive these in place of its own status, which it has again without the array.
constexpr std::string_view kStatusesOfTheRebuild[] = {
    ATTR_VALUE_STATUS_REBUILDING,
    ATTR_VALUE_STATUS_REBUILD_WAIT,
    ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE,
};

bool hasStatusOfTheRebuild(const Core::Device& drive)
{
    return std::ranges::any_of(kStatusesOfTheRebuild, [&](std::string_view status) {
        return drive.HasAttributeValue(ATTR_NAME_STATUS, status);
    });
}

bool isIdentified(const Core::DevicePtr& drive)
{
    return Operations::isIdentified(*drive);
}

/// Whether the drive's own status tells if a script takes it: one that could not be identified is a failed read, which
/// the capture reports as one.
bool isJudged(const Core::Device& drive)
{
    return Operations::isIdentified(drive) && !hasStatusOfTheRebuild(drive);
}

/// The drives of the array that a script refuses as they stand. A script makes an array only of drives that its
/// controller takes for a new one, and takes a spare only where its status is OK and the spare operation takes it for
/// the array.
RefusedDrives refusedDrives(const Core::DevicePtr& device)
{
    const Core::DevicePtr controller = Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const auto array = std::dynamic_pointer_cast<Schema::Array>(device);
    RefusedDrives refused;
    for (const Core::DevicePtr& drive : Core::findAssociated(device, ASSOCIATION_DATA_DRIVE)) {
        if (isJudged(*drive) && (!controller || !isHealthyForNewArray(*drive, *controller))) {
            refused.ids.push_back(getPhysicalDriveId(drive));
            (Operations::isGone(*drive) ? refused.hasDataDriveGone : refused.hasDataDriveNotOk) = true;
        }
    }
    for (const Core::DevicePtr& drive : Core::findAssociated(device, ASSOCIATION_SPARE_DRIVE)) {
        if (!isJudged(*drive))
            continue;
        const bool isNotOk = !isHealthy(*drive);
        if (!isNotOk && array && controller && Operations::checkCanBeSpare(*drive, *array, *controller))
            continue;
        refused.ids.push_back(getPhysicalDriveId(drive));
        if (Operations::isGone(*drive))
            refused.hasSpareGone = true;
        else
            (isNotOk ? refused.hasSpareNotOk : refused.hasUnfitSpare) = true;
    }
    return refused;
}

/// A refusal whose reason is unknown is that of logical drives that were not all read, which the capture reports.
bool hasSparesOfNoUse(const Core::DevicePtr& device)
{
    const Core::DevicePtr controller = Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const auto array = std::dynamic_pointer_cast<Schema::Array>(device);
    if (!array || !controller || Core::findAssociated(device, ASSOCIATION_SPARE_DRIVE).empty())
        return false;
    const Core::FilterReturn use = Operations::judgeUseForSpares(*array, *controller);
    return !use && !use.HasAttributeValue(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
}

} // namespace

Array::Array(const Core::DevicePtr& device)
    : m_device(device), m_driveType(getAssociatedDriveType(device, ASSOCIATION_DATA_DRIVE, DriveTypeForm::ShortName)),
      m_driveTypeText(getAssociatedDriveType(device, ASSOCIATION_DATA_DRIVE, DriveTypeForm::DisplayText)),
      m_driveList(getAssociatedDriveList(device, ASSOCIATION_DATA_DRIVE)),
      m_dataDriveIds(getAssociatedDriveIds(device, ASSOCIATION_DATA_DRIVE)),
      m_dataDriveDetails(getAssociatedDriveIds(device, ASSOCIATION_DATA_DRIVE, DriveEntry::WithDetails)),
      m_spareDriveIds(getAssociatedDriveIds(device, ASSOCIATION_SPARE_DRIVE)), m_refused(refusedDrives(device)),
      m_hasSparesOfNoUse(hasSparesOfNoUse(device)), m_authenticationComments(getAuthenticationComments(device))
{
    readFields(*this, device, kFields);
    m_isStateRead = isArrayStateRead(*device);
    const Core::DeviceList dataDrives = Core::findAssociated(device, ASSOCIATION_DATA_DRIVE);
    m_isDriveTypeSelectable = !m_driveType.empty() && std::ranges::all_of(dataDrives, isSelectedByShortName);
    m_mixesInterfaces = mixesInterfaces(dataDrives);

    for (const Core::DevicePtr& logicalDrive : Core::findChildren(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        m_logicalDrives.emplace_back(logicalDrive);

    const auto array = std::dynamic_pointer_cast<Schema::Array>(device);
    if (array) {
        // A drive whose identify failed is named by a place that is not its own.
        m_areDataDrivesRead = m_dataDriveIds.size() >= array->GetDataDriveMap().drives().size() &&
                              std::ranges::all_of(dataDrives, isIdentified);
        m_areSparesRead = m_spareDriveIds.size() >= array->GetSpareDriveMap().drives().size() &&
                          std::ranges::all_of(Core::findAssociated(device, ASSOCIATION_SPARE_DRIVE), isIdentified);
    }
    m_hasOneDriveSet = !array || array->HasOneDriveSet();
    m_isSplitPartOfTheWay = array && array->IsSplitPartOfTheWay();
    if (!m_hasOneDriveSet) {
        for (const LogicalDrive& logicalDrive : m_logicalDrives)
            m_logicalDriveDriveIds.emplace_back(logicalDrive.m_id, getLogicalDriveDataDriveIds(logicalDrive.m_device));
    }
    const Core::DevicePtr controller = Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    m_hasOneSpareSet = !array || !controller || !m_areSparesRead || Operations::haveTheSameSpares(*array, *controller);
    if (!m_hasOneSpareSet) {
        for (const LogicalDrive& logicalDrive : m_logicalDrives)
            m_logicalDriveSpareIds.emplace_back(logicalDrive.m_id, getLogicalDriveSpareDriveIds(logicalDrive.m_device));
    }
}

bool Array::isCaching() const
{
    // The reading takes an array whose logical drives it could not all tell for one that holds data.
    if (std::ranges::all_of(m_logicalDrives, &LogicalDrive::isKindRead))
        return m_arrayType == ATTR_VALUE_ARRAY_TYPE_CACHE;
    return std::ranges::any_of(m_logicalDrives, &LogicalDrive::isCaching);
}

bool Array::isKindRead() const
{
    return m_logicalDrives.empty() || std::ranges::any_of(m_logicalDrives, &LogicalDrive::isKindRead);
}

double Array::freeGibibytes() const
{
    return textToDouble(m_freeBlocks) / static_cast<double>(kBlocksPerGibibyte);
}
