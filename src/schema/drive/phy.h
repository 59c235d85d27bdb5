#pragma once

#include "commands/transport/bmic_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

namespace Schema {

/// One phy of a drive, an expander or an enclosure processor.
class Phy : public Core::DeviceClass<Phy>, public BMICForwardDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::Phy::ATTR_VALUE_TYPE_PHY;

    explicit Phy(std::uint16_t phyNumber);
    Phy(const Phy&) = default;

    bool IsSame(const Core::Device* other) const override;

    std::uint16_t GetPhyNumber() const { return m_phyNumber; }

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    Phy& operator=(const Phy&) = default;

    std::uint16_t m_phyNumber;
};

} // namespace Schema
