#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/addressed_device.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A SAS expander. Its SCSI transport also carries SMP requests.
class Expander : public Core::DeviceClass<Expander>, public AddressedDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER;

    explicit Expander(const std::string& descriptor);
    Expander(const Expander&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    Expander& operator=(const Expander&) = default;
};

} // namespace Schema
