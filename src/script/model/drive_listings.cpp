#include "script/model/drive_listings.h"

#include "common/text.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"
#include "script/support/device_attributes.h"
#include "script/support/drive_references.h"
#include "script/support/script_words.h"

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kStatusPrefix = "ATTR_VALUE_STATUS_";

struct DriveRole {
    std::string_view association;
    std::string_view opening;
};

constexpr DriveRole kDriveRoles[] = {
    {ASSOCIATION_DATA_DRIVE, "; The data hard drive located at: "},
    {ASSOCIATION_SPARE_DRIVE, "; The spare hard drive located at: "},
};

/// "Predictive Failure"; empty for a drive that is well or does not say.
std::string troubleWords(const Core::Device& drive)
{
    const std::string status = drive.GetValueFor(ATTR_NAME_STATUS);
    if (status == ATTR_VALUE_STATUS_OK || !status.starts_with(kStatusPrefix))
        return "";
    return toTitleCase(Common::replaceAll(status.substr(kStatusPrefix.size()), "_", " "));
}

/// A drive whose identify failed has no place, size or interface of its own, and only looks failed.
constexpr std::string_view kUnreadDrive = "a drive that could not be read";

std::string driveEntry(const Core::DevicePtr& drive, DriveEntry entry)
{
    std::string id = getPhysicalDriveId(drive);
    if (entry == DriveEntry::WithDetails && !Operations::isIdentified(*drive))
        return std::string(kUnreadDrive);
    if (entry == DriveEntry::WithDetails)
        return id + " (" + getDriveDescription(drive) + ")" + troubleWords(*drive);

    const std::string interface = drive->GetValueFor(ATTR_NAME_INTERFACE);
    if (entry == DriveEntry::WithInterface && !interface.empty())
        return id + ";" + getInterfaceShortName(interface);
    return id;
}

TextList driveEntries(const Core::DeviceList& drives, DriveEntry entry)
{
    TextList entries;
    for (const Core::DevicePtr& drive : drives) {
        // The detailed form says that it could not be read; this one would name it by a place that is not its own.
        if (entry != DriveEntry::WithInterface || Operations::isIdentified(*drive))
            entries.push_back(driveEntry(drive, entry));
    }
    return entries;
}

std::string interfaceText(const Core::DevicePtr& drive, DriveTypeForm form)
{
    if (form == DriveTypeForm::ShortName)
        return getInterfaceShortName(drive->GetValueFor(ATTR_NAME_INTERFACE));

    std::string text;
    getDisplayAttribute(drive, ATTR_NAME_INTERFACE, text);
    return text;
}

} // namespace

TextList getAssociatedDriveIds(const Core::DevicePtr& device, std::string_view association, DriveEntry entry)
{
    return driveEntries(Core::findAssociated(device, association), entry);
}

namespace {

/// The drives of the map that `mapOf` gives for the logical drive of its array.
TextList logicalDriveEntries(const Core::DevicePtr& logicalDrive,
                             const PhysicalDriveMap& (Schema::Array::*mapOf)(std::uint16_t) const)
{
    const auto drive = std::dynamic_pointer_cast<Schema::LogicalDrive>(logicalDrive);
    const auto array = drive ? Core::ancestor<Schema::Array>(*drive) : nullptr;
    if (!array)
        return {};
    const auto drives = Operations::drivesIn(((*array).*mapOf)(drive->GetDriveNumber()), *array);
    return driveEntries(Core::DeviceList(drives.begin(), drives.end()), DriveEntry::Identifier);
}

} // namespace

TextList getLogicalDriveDataDriveIds(const Core::DevicePtr& logicalDrive)
{
    return logicalDriveEntries(logicalDrive, &Schema::Array::GetLogicalDriveDataDriveMap);
}

TextList getLogicalDriveSpareDriveIds(const Core::DevicePtr& logicalDrive)
{
    return logicalDriveEntries(logicalDrive, &Schema::Array::GetLogicalDriveSpareDriveMap);
}

TextList findUnassignedDriveIds(const Core::DevicePtr& controller, DriveEntry entry, DriveBlocks blocks)
{
    // A drive with 4K blocks has a role of its own, since no array may take it: it is unassigned by nature.
    const bool isNative4K = blocks == DriveBlocks::Native4K;
    const char* type = isNative4K ? ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN : ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
    const char* role = isNative4K ? ATTR_VALUE_DRIVE_TYPE_4KN : ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    return driveEntries(Core::findDescendants(controller, type, {{ATTR_NAME_DRIVE_TYPE, role}}), entry);
}

TextList getUnassignedDriveIds(const Core::DevicePtr& controller)
{
    return findUnassignedDriveIds(controller, DriveEntry::Identifier);
}

TextList getHbaModeDriveIds(const Core::DevicePtr& controller)
{
    if (!controller || !controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
        return {};
    return driveEntries(Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                              {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE}}),
                        DriveEntry::WithDetails);
}

TextList getArraySpareIds(const Core::DevicePtr& controller, std::string_view exceptArrayLabel)
{
    Core::DeviceList spares;
    for (const Core::DevicePtr& array : findArrays(controller)) {
        if (array->HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED) &&
            array->GetValueFor(ATTR_NAME_ARRAY_LABEL) != exceptArrayLabel)
            spares.splice(spares.end(), Core::findAssociated(array, ASSOCIATION_SPARE_DRIVE));
    }
    return driveEntries(spares, DriveEntry::Identifier);
}

std::string getAssociatedDriveType(const Core::DevicePtr& device, std::string_view association, DriveTypeForm form)
{
    for (const Core::DevicePtr& drive : Core::findAssociated(device, association)) {
        if (!Operations::tellsItsInterface(*drive))
            continue;
        if (const std::string text = interfaceText(drive, form); !text.empty())
            return text + getRecordingSuffix(drive);
    }
    return "";
}

TextList getAuthenticationComments(const Core::DevicePtr& array)
{
    TextList comments;
    for (const DriveRole& role : kDriveRoles) {
        for (const Core::DevicePtr& drive : Core::findAssociated(array, role.association)) {
            if (drive->HasAttributeValue(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                         ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL))
                comments.push_back(std::string(role.opening) + getPhysicalDriveId(drive) +
                                   " could not be authenticated as a genuine QEL hard drive.\n");
        }
    }
    return comments;
}
