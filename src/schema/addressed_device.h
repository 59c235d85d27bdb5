#pragma once

#include "commands/transport/bmic_device.h"
#include "commands/transport/scsi_device.h"

#include <cstdint>

namespace Schema {

/// The transports of a device that the operating system lists behind a controller, and that is known by its
/// descriptor alone: an external controller, an expander or an enclosure processor.
class AddressedDevice : public BMICForwardDevice, public ConcreteSCSIDevice {
public:
    using ConcreteSCSIDevice::ConcreteSCSIDevice;
    AddressedDevice(const AddressedDevice&) = default;

    /// The number by which controller commands address the device; 0 when the descriptor has none.
    std::uint16_t GetDeviceNumber() const;

protected:
    /// Whether both descriptors name one device of the operating system. The device number takes no part.
    bool hasAddressOf(const AddressedDevice& other) const;

    /// Assigned only as a part of the device that carries it, by that device's restore.
    AddressedDevice& operator=(const AddressedDevice&) = default;
};

} // namespace Schema
