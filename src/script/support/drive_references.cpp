#include "script/support/drive_references.h"

#include "common/capacity.h"
#include "common/text.h"
#include "core/device_association.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"

#include <algorithm>
#include <limits>

using namespace Interface::Vocabulary;

namespace {

constexpr char kUnknown[] = "Unknown";
constexpr std::size_t kUniqueIdLength = kNoBootVolume.size();

struct DriveAssociation {
    std::string_view ownerType;
    std::string_view name;
};

constexpr DriveAssociation kDriveAssociations[] = {
    {ATTR_VALUE_TYPE_ARRAY, ASSOCIATION_SPARE_DRIVE},
    {ATTR_VALUE_TYPE_ARRAY, ASSOCIATION_DATA_DRIVE},
    {ATTR_VALUE_TYPE_STORAGE_SYSTEM, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE},
};

bool listsOwnDrives(const Core::Device& owner, const Core::DeviceAssociation& association)
{
    return std::any_of(std::begin(kDriveAssociations), std::end(kDriveAssociations), [&](const DriveAssociation& row) {
        return owner.IsType(row.ownerType) && association.GetName() == row.name;
    });
}

std::string placePart(const Core::Device& drive, std::string_view name, std::string_view unknownValue)
{
    return drive.HasAttributeValue(name, unknownValue) ? kUnknown : drive.GetValueFor(name);
}

Core::DevicePtr firstDrive(const Core::DevicePtr& controller, bool tapeDrives)
{
    if (tapeDrives)
        return Core::findDescendant(controller, ATTR_VALUE_TYPE_TAPE_DRIVE);
    return Core::findDescendant(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
}

Core::DevicePtr findLogicalDriveWith(const Core::DevicePtr& controller, const char* name, const std::string& value)
{
    return Core::findDescendant(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{name, value}});
}

} // namespace

std::string getPhysicalDriveId(const Core::DevicePtr& drive)
{
    if (!drive)
        return kUnknown;

    const std::string box = placePart(*drive, ATTR_NAME_BOX, ATTR_VALUE_BOX_UNKNOWN);
    const std::string bay = placePart(*drive, ATTR_NAME_BAY, ATTR_VALUE_BAY_UNKNOWN);
    if (drive->HasAttribute(ATTR_NAME_PORT))
        return joinDriveIdParts({placePart(*drive, ATTR_NAME_PORT, ATTR_VALUE_PORT_UNKNOWN), box, bay});
    return drive->HasAttribute(ATTR_NAME_BOX) ? joinDriveIdParts({box, bay}) : kUnknown;
}

std::string joinDriveIdParts(const TextList& parts)
{
    constexpr std::size_t kMostParts = 3;
    return Common::join(std::span(parts).first(std::min(parts.size(), kMostParts)), ":");
}

std::string getDriveDescription(const Core::DevicePtr& drive)
{
    std::string blocks;
    std::string interface;
    getDeviceAttribute(drive, ATTR_NAME_TOTAL_BLOCKS, blocks);
    getDisplayAttribute(drive, ATTR_NAME_INTERFACE, interface);
    return capacityTextFromBlocks(blocks, FORMAT_DRIVE) + ", " + interface + getRecordingSuffix(drive);
}

std::string getRecordingSuffix(const Core::DevicePtr& drive)
{
    std::string recording;
    getDeviceAttribute(drive, ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording);
    return recording == ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE ? "" : " SMR";
}

bool drivesHavePortAddress(const Core::DevicePtr& controller, bool tapeDrives)
{
    const Core::DevicePtr drive = firstDrive(controller, tapeDrives);
    return drive && drive->HasAttribute(ATTR_NAME_PORT);
}

bool drivesHaveBoxBayAddress(const Core::DevicePtr& controller, bool tapeDrives)
{
    const Core::DevicePtr drive = firstDrive(controller, tapeDrives);
    return drive && drive->HasAttribute(ATTR_NAME_BOX) && drive->HasAttribute(ATTR_NAME_BAY);
}

std::string resolveLogicalDriveUniqueId(const Core::DevicePtr& controller, const std::string& reference)
{
    if (reference.size() == kUniqueIdLength)
        return reference;
    if (!isNumber(reference))
        return "";

    const Core::DevicePtr drive = findLogicalDriveWith(controller, ATTR_NAME_DRIVE_NUMBER, toZeroBasedText(reference));
    return drive ? drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER) : "";
}

bool mayNameLogicalDrive(const std::string& reference, const std::set<std::uint16_t>& numbers)
{
    if (reference.size() == kUniqueIdLength)
        return true;
    if (!isNumber(reference))
        return false;
    const long long number = parseInteger(reference);
    return number >= 1 && number <= std::numeric_limits<std::uint16_t>::max() + 1LL &&
           numbers.contains(static_cast<std::uint16_t>(number - 1));
}

std::string getLogicalDriveNumberText(const Core::DevicePtr& controller, const std::string& uniqueId)
{
    if (uniqueId.size() == kUniqueIdLength)
        return uniqueId == kNoBootVolume ? "" : uniqueId;
    if (parseInteger(uniqueId) == 0)
        return "";

    const Core::DevicePtr drive = findLogicalDriveWith(controller, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, uniqueId);
    return drive ? toOneBasedText(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER)) : "";
}

bool isVolumeIdentifierOf(const Core::DevicePtr& controller, const std::string& uniqueId)
{
    constexpr std::pair<const char*, const char*> kIdentifiers[] = {
        {ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER},
        {ATTR_VALUE_TYPE_REMOTE_VOLUME, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER},
        {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_NAME_DRIVE_UNIQUE_ID},
    };
    return std::ranges::any_of(kIdentifiers, [&](const auto& kind) {
        return Core::findDescendant(controller, kind.first, {{kind.second, uniqueId}}) != nullptr;
    });
}

std::string getAssociatedDriveList(const Core::DevicePtr& device, std::string_view association)
{
    TextList ids;
    for (const Core::DevicePtr& drive : Core::findAssociated(device, association))
        ids.push_back(getPhysicalDriveId(drive));
    return joinWithCommas(ids);
}

Core::DeviceList collectPhysicalDrives(const Core::DevicePtr& device)
{
    if (!device)
        return {};

    Core::DeviceList found;
    for (const Core::AssociationPtr& association : device->Associations()) {
        if (listsOwnDrives(*device, *association))
            found.insert(found.end(), association->Devices().begin(), association->Devices().end());
    }
    found.remove_if([](const Core::DevicePtr& drive) { return !drive->IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE); });
    found.insert(found.end(), device->Children().begin(), device->Children().end());
    return found;
}
