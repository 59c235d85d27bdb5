#include "schema/array/logical_drive.h"

#include "common/capacity.h"
#include "core/device_association.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/identity.h"
#include "schema/volume/storage_volume.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr std::string_view kInaccessibleStatuses[] = {
    ATTR_VALUE_STATUS_FAILED,
    ATTR_VALUE_STATUS_NOT_CONFIGURED,
    ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
    ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
    ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
    ATTR_VALUE_STATUS_EJECTED,
    ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
    ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
};

} // namespace

LogicalDrive::LogicalDrive(std::uint16_t driveNumber, const std::string& descriptor)
    : ConcreteSCSIDevice(descriptor), ConcreteLogicalIODevice(descriptor)
{
    SetAttribute(ATTR_NAME_DRIVE_NUMBER, std::to_string(driveNumber));
}

bool LogicalDrive::IsSame(const Core::Device* other) const
{
    return sameTypeAndNumber(*this, other, ATTR_NAME_DRIVE_NUMBER);
}

std::string LogicalDrive::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",LD:" + GetValueFor(ATTR_NAME_DRIVE_NUMBER);
}

void LogicalDrive::MergeFrom(const Core::Device&)
{
    m_earlierType = HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE) ? GetValueFor(ATTR_NAME_LOGICAL_DRIVE_TYPE) : "";
}

std::uint16_t LogicalDrive::GetDriveNumber() const
{
    return GetNumber<std::uint16_t>(ATTR_NAME_DRIVE_NUMBER);
}

std::uint16_t LogicalDrive::GetBlockSize() const
{
    return GetValueFor(ATTR_NAME_BLOCK_SIZE).empty() ? kDefaultBlockSize
                                                     : GetNumber<std::uint16_t>(ATTR_NAME_BLOCK_SIZE);
}

bool LogicalDrive::IsDataAccessible() const
{
    return std::ranges::count(kInaccessibleStatuses, GetValueFor(ATTR_NAME_STATUS)) == 0;
}

LogicalDrive::VolumeUse LogicalDrive::GetVolumeUse() const
{
    const auto useOf = [](const Core::Device& volume) {
        if (volume.HasAttributeValue(ATTR_NAME_VOLUME_IN_USE, ATTR_VALUE_VOLUME_IN_USE_TRUE))
            return VolumeUse::InUse;
        return volume.HasAttributeValue(ATTR_NAME_VOLUME_IN_USE, ATTR_VALUE_VOLUME_IN_USE_UNKNOWN) ? VolumeUse::Unknown
                                                                                                   : VolumeUse::Free;
    };
    if (const auto volumes = Core::findAssociated(*this, ASSOCIATION_STORAGE_VOLUME_DEVICE); !volumes.empty())
        return useOf(*volumes.front());

    // A run that starts on the drive or its array drops the drive's half of the link, and only the volume's own
    // association pass makes it again. The volume's half still names the drive, and a mounted volume must never look
    // free to a deletion.
    VolumeUse use = VolumeUse::Free;
    for (const auto& volume : Core::descendants<StorageVolume>(findControllerOrHBA(*this))) {
        const Core::AssociationPtr drives = volume->GetAssociation(ASSOCIATION_STORAGE_VOLUME_DEVICE);
        if (drives && drives->HasDevice(*this))
            use = std::max(use, useOf(*volume));
    }
    return use;
}

void LogicalDrive::AddState(const std::string& state)
{
    const auto* earlier = GetAttribute(ATTR_NAME_STATE).get<Core::AttributeValueList>();
    Core::AttributeValueList states = earlier ? *earlier : Core::AttributeValueList();
    states.emplace_back(state);
    SetAttribute(ATTR_NAME_STATE, states);
}

} // namespace Schema
