#include "schema/array/array.h"

#include "core/choice.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/identity.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr Core::Choice kDriveTypeMixing[] = {
    {1, ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION},
    {2, ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY},
    {3, ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY},
};

} // namespace

Array::Description::Description(DriveLimits controller)
    : logicalDrives(controller), dataDrives(controller), transientDataDrives(controller), spareDrives(controller),
      activeSpareDrives(controller), failedDrives(controller), keptLogicalDrives(controller)
{}

Array::Array(Description description) : m_description(std::move(description))
{
    SetAttribute(ATTR_NAME_ARRAY_NUMBER, std::to_string(GetArrayNumber()));
    if (GetSpareRebuildMode() == SpareRebuildMode::Dedicated)
        SetAttribute(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    else if (GetSpareRebuildMode() == SpareRebuildMode::Roaming)
        SetAttribute(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
}

bool Array::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const Array*>(other);
    if (!that)
        return false;
    if (GetDataDriveMap() == that->GetDataDriveMap())
        return true;

    PhysicalDriveMap sharedDrives = GetDataDriveMap();
    sharedDrives &= that->GetDataDriveMap();
    return GetLogicalDriveMap() == that->GetLogicalDriveMap() && sharedDrives.any();
}

std::string Array::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",A:" + std::to_string(GetArrayNumber());
}

void Array::MergeFrom(const Core::Device& rediscovered)
{
    if (const auto* that = dynamic_cast<const Array*>(&rediscovered)) {
        m_description = that->m_description;
        m_changed = false;
    }
}

bool Array::HasOneDriveSet() const
{
    return std::ranges::all_of(GetLogicalDriveMap().drives(), [this](std::uint16_t driveNumber) {
        return GetLogicalDriveDataDriveMap(driveNumber) == GetDataDriveMap();
    });
}

bool Array::IsSplitPartOfTheWay() const
{
    if (HasOneDriveSet())
        return false;
    // A change of the drives cut short, and cut short again on its way out, can leave two logical drives on drives
    // that have none in common too: only the two halves of a mirror tell a split.
    const Core::DevicePtr controller = findController(*this);
    if (!controller)
        return false;
    const auto logicalDrives = Core::descendants<LogicalDrive>(*this);
    for (auto one = logicalDrives.begin(); one != logicalDrives.end(); ++one) {
        for (auto other = std::next(one); other != logicalDrives.end(); ++other) {
            if ((*one)->IsSplitMirrorPartner(*controller, **other))
                return true;
        }
    }
    return false;
}

const PhysicalDriveMap& Array::GetLogicalDriveSpareDriveMap(std::uint16_t driveNumber) const
{
    const auto found = m_description.logicalDriveSpareDrives.find(driveNumber);
    return found != m_description.logicalDriveSpareDrives.end() ? found->second : GetSpareDriveMap();
}

const PhysicalDriveMap& Array::GetLogicalDriveDataDriveMap(std::uint16_t driveNumber) const
{
    const auto found = m_description.logicalDriveDataDrives.find(driveNumber);
    return found != m_description.logicalDriveDataDrives.end() ? found->second : GetDataDriveMap();
}

void Array::SetLogicalDriveMapBit(std::uint16_t driveNumber)
{
    m_description.logicalDrives.set(driveNumber);
}

void Array::ClearLogicalDriveMapBit(std::uint16_t driveNumber)
{
    m_description.logicalDrives.clear(driveNumber);
}

void Array::SetSpareDriveMap(const DriveMap& spares)
{
    m_description.spareDrives = PhysicalDriveMap(spares);
    // A change of the spares gives them to every logical drive of the array.
    m_description.logicalDriveSpareDrives.clear();
}

std::uint16_t Array::NextNumberOn(const Core::Device& controller)
{
    std::uint16_t next = 0;
    for (const Core::DevicePtr& array : Core::findChildren(controller, kType))
        next = std::max<std::uint16_t>(next, array->GetNumber<std::uint16_t>(ATTR_NAME_ARRAY_NUMBER) + 1);
    return next;
}

std::string Array::ToDriveTypeMixingValue(std::uint8_t code)
{
    return Core::valueFor(kDriveTypeMixing, code, ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED);
}

std::shared_ptr<Array> findCacheArray(const Core::Device& device)
{
    return Core::descendant<Array>(findController(device), {{ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});
}

} // namespace Schema
