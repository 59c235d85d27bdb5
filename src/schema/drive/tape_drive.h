#pragma once

#include "commands/transport/bmic_device.h"
#include "commands/transport/scsi_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// A tape drive behind a RAID controller, which addresses it by its device number.
class TapeDrive : public Core::DeviceClass<TapeDrive>, public BMICForwardDevice, public ConcreteSCSIDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE;

    TapeDrive(const std::string& descriptor, std::uint16_t deviceNumber);
    TapeDrive(const TapeDrive&) = default;

    bool IsSame(const Core::Device* other) const override;

    std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    TapeDrive& operator=(const TapeDrive&) = default;

    std::uint16_t m_deviceNumber;
};

} // namespace Schema
