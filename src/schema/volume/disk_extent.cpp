#include "schema/volume/disk_extent.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {

DiskExtent::DiskExtent(std::uint32_t number, std::uint64_t offset, std::uint64_t size, const std::string& mountPoint)
{
    SetAttribute(ATTR_NAME_DISK_EXTENT_NUMBER, std::to_string(number));
    SetAttribute(ATTR_NAME_DISK_EXTENT_OFFSET, std::to_string(offset));
    SetAttribute(ATTR_NAME_DISK_EXTENT_SIZE, std::to_string(size));
    SetAttribute(ATTR_NAME_DISK_EXTENT_MOUNT_POINT, mountPoint.empty() ? "Offline" : mountPoint);
}

bool DiskExtent::IsSame(const Core::Device* other) const
{
    return sameTypeAndNumber(*this, other, ATTR_NAME_DISK_EXTENT_NUMBER);
}

std::string DiskExtent::BuildUniqueId() const
{
    return idOf(Core::findAncestor(GetParent(), ATTR_VALUE_TYPE_STORAGE_VOLUME).get()) +
           ",DE:" + GetValueFor(ATTR_NAME_DISK_EXTENT_NUMBER);
}

} // namespace Schema
