#include "sim/devices/lun_address.h"

namespace Sim {
namespace {

constexpr std::uint8_t kVolumeAddressing = 0x40;

/// Bytes 6 and 7 hold a target and a bus, and the buses count from 1.
constexpr unsigned kFirstBusBias = 256;

LunAddress volumeAddress(unsigned number)
{
    LunAddress address{};
    putLittle(address, 0, 2, number);
    address[3] = kVolumeAddressing;
    return address;
}

} // namespace

LunAddress lunAddressOf(const Device& device)
{
    LunAddress address{};
    if (device.kind == DeviceKind::ExternalController)
        address[0] = static_cast<std::uint8_t>(device.number);
    putLittle(address, 6, 2, device.number + kFirstBusBias);
    return address;
}

LunAddress lunAddressOf(const LogicalDrive& volume)
{
    return volumeAddress(volume.number);
}

LunAddress lunAddressOf(const RemoteVolume& volume)
{
    LunAddress address = volumeAddress(volume.number);
    address[2] = static_cast<std::uint8_t>(volume.number);
    address[4] = 1;
    return address;
}

std::optional<Unit> findUnit(Controller& controller, const LunAddress& address)
{
    if (isAllZero(address))
        return Unit{&controller, &controller};

    LogicalDrive* volume = controller.findLogicalDrive(getLittle(address, 0, 2));
    if (volume && lunAddressOf(*volume) == address)
        return Unit{&controller, &controller, volume};

    Device* device = controller.findDevice(getLittle(address, 6, 2) - kFirstBusBias);
    if (device && lunAddressOf(*device) == address)
        return Unit{&controller, &controller, nullptr, device};
    return std::nullopt;
}

} // namespace Sim
