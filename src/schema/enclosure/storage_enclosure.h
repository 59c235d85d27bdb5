#pragma once

#include "commands/transport/bmic_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Schema {

/// One way from a controller to an enclosure.
struct PortBox {
    std::uint8_t port = 0;
    std::uint8_t box = 0;

    bool operator==(const PortBox&) const = default;
};

/// A box of drive bays behind a RAID controller or a host bus adapter.
class StorageEnclosure : public Core::DeviceClass<StorageEnclosure>, public BMICForwardDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;

    /// `box` is the number to publish, which need not be that of any way to the enclosure. Enclosures with equal
    /// identity keys are one device.
    StorageEnclosure(std::uint8_t box, const std::string& serialNumber, std::string identityKey, std::uint8_t location);
    StorageEnclosure(const StorageEnclosure&) = default;

    bool IsSame(const Core::Device* other) const override;

    const std::string& GetIdentityKey() const { return m_identityKey; }
    std::uint8_t GetLocation() const { return m_location; }

    /// In the order of addition, duplicates included.
    const std::vector<PortBox>& GetPortBoxList() const { return m_portBoxList; }
    void AddPortBox(PortBox way) { m_portBoxList.push_back(way); }

    /// The device numbers of the drives, processors and expanders that the controller reports in the enclosure.
    void AddOccupant(std::uint16_t deviceNumber) { m_occupants.insert(deviceNumber); }
    bool Holds(std::uint16_t deviceNumber) const { return m_occupants.contains(deviceNumber); }

    /// Behind a host bus adapter the enclosure is found together with its processor and its drives, and keeps them
    /// for the discoveries below it. A clone shares the processor object.
    void SetContents(Core::DevicePtr processor, std::vector<std::string> driveDescriptors);
    const Core::DevicePtr& GetSEP() const { return m_sep; }
    const std::vector<std::string>& GetDeviceDescriptors() const { return m_deviceDescriptors; }

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    StorageEnclosure& operator=(const StorageEnclosure&) = default;

    std::string m_identityKey;
    std::vector<PortBox> m_portBoxList;
    std::uint8_t m_location;
    std::set<std::uint16_t> m_occupants;
    Core::DevicePtr m_sep;
    std::vector<std::string> m_deviceDescriptors;
};

} // namespace Schema
