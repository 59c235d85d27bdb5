#include "sim/model/adapter.h"

#include "sim/model/keys.h"

#include <algorithm>

namespace Sim {

const Device* Adapter::findDevice(unsigned number) const
{
    const auto found =
        std::find_if(devices.begin(), devices.end(), [&](const Device& device) { return device.number == number; });
    return found == devices.end() ? nullptr : &*found;
}

Device* Adapter::findDevice(unsigned number)
{
    return const_cast<Device*>(std::as_const(*this).findDevice(number));
}

Device* Adapter::findDevice(const SasAddress& address)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const Device& device) { return device.sasAddress == address; });
    return found == devices.end() ? nullptr : &*found;
}

SasAddress Adapter::sasAddress() const
{
    return {0x50, 0x07, 0x65, 0x80, 0, 0, pciBus, 0};
}

void Adapter::describe(Keys& keys)
{
    keys("slot", slot);
    describeBoard(keys);
    keys("drives", devices);
}

void Adapter::describeBoard(Keys& keys)
{
    keys("serial", serial, Presence::Always);
    keys("driver", driver, Presence::Always);
    keys("firmware", firmware);
    keys("pciBus", pciBus);
    keys("pciId", pciId);
    keys("pciSubsystemId", pciSubsystemId);
}

} // namespace Sim
