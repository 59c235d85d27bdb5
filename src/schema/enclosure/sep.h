#pragma once

#include "commands/transport/csmi_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/addressed_device.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// The enclosure-services processor of a backplane or of a drive enclosure.
class SEP : public Core::DeviceClass<SEP>, public AddressedDevice, public ConcreteCSMIDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP;

    explicit SEP(const std::string& descriptor);
    SEP(const SEP&) = default;

    bool IsSame(const Core::Device* other) const override;

    // Judged by the published product identifier and firmware revision; no command is sent.
    bool IsZoningSupported() const;
    bool IsConfigurationModeSupported() const;

    static std::string ToSEPTypeValue(std::uint8_t code);

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    SEP& operator=(const SEP&) = default;
};

} // namespace Schema
