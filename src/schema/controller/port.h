#pragma once

#include "commands/transport/bmic_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// A connector of a RAID controller.
///
/// Ports compare by identifier, and a port outside a tree has none of its own, so every discovery replaces them.
class Port : public Core::DeviceClass<Port>, public BMICForwardDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::Port::ATTR_VALUE_TYPE_PORT;

    /// Ports count from 0, the internal ones first.
    explicit Port(std::uint16_t portNumber);
    Port(const Port&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    Port& operator=(const Port&) = default;

    std::uint16_t m_portNumber;
};

} // namespace Schema
