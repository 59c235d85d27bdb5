#include "schema/addressed_device.h"

#include "os/device_descriptor.h"

namespace Schema {

std::uint16_t AddressedDevice::GetDeviceNumber() const
{
    return Core::SysMod::getDescriptorNumber(getDescriptor());
}

bool AddressedDevice::hasAddressOf(const AddressedDevice& other) const
{
    return Core::SysMod::isSameDevice(getDescriptor(), other.getDescriptor());
}

} // namespace Schema
