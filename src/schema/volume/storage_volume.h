#pragma once

#include "commands/transport/scsi_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A block device that the host presents for a controller or a host bus adapter.
class StorageVolume : public Core::DeviceClass<StorageVolume>, public ConcreteSCSIDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME;

    /// A volume without a unique identifier is known by its serial number, failing that by its descriptor.
    StorageVolume(const std::string& descriptor, const std::string& uniqueIdentifier, const std::string& model,
                  const std::string& serialNumber);
    StorageVolume(const StorageVolume&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    StorageVolume& operator=(const StorageVolume&) = default;

    std::string m_identity;
};

} // namespace Schema
