#pragma once

#include "commands/drive_maps/drive_map.h"
#include "commands/transport/bmic_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// The bays of an enclosure that a controller reaches through one port and box.
class DriveCage : public Core::DeviceClass<DriveCage>, public BMICForwardDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;

    DriveCage(std::uint8_t port, std::uint8_t box, const std::string& portName, PhysicalDriveMap drives);
    DriveCage(const DriveCage&) = default;

    bool IsSame(const Core::Device* other) const override;

    std::uint8_t GetPort() const { return m_port; }
    std::uint8_t GetBox() const { return m_box; }

    /// The device numbers of the drives that sit in the cage.
    const PhysicalDriveMap& GetDriveMap() const { return m_drives; }

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    DriveCage& operator=(const DriveCage&) = default;

    std::uint8_t m_port;
    std::uint8_t m_box;
    std::string m_portName;
    PhysicalDriveMap m_drives;
};

} // namespace Schema
