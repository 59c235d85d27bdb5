#pragma once

#include "commands/transport/scsi_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A storage adapter that is not one of our RAID controllers.
///
/// It is known by its attributes (port name, SAS address, PCI location, ...): publish them before adding it to a tree.
class HostBusAdapter : public Core::DeviceClass<HostBusAdapter>, public ConcreteSCSIDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA;

    explicit HostBusAdapter(const std::string& descriptor);
    HostBusAdapter(const HostBusAdapter&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    HostBusAdapter& operator=(const HostBusAdapter&) = default;
};

} // namespace Schema
