#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// A partition of a storage volume.
class DiskExtent : public Core::DeviceClass<DiskExtent> {
public:
    static constexpr const char* kType = Interface::StorageMod::DiskExtent::ATTR_VALUE_TYPE_DISK_EXTENT;

    /// Offset and size are published in the unit given. An empty mount point is published as "Offline".
    DiskExtent(std::uint32_t number, std::uint64_t offset, std::uint64_t size, const std::string& mountPoint);
    DiskExtent(const DiskExtent&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    DiskExtent& operator=(const DiskExtent&) = default;
};

} // namespace Schema
