#include "sim/devices/sas_topology.h"

#include "os/ioctl/csmi_records.h"
#include "sim/firmware/smp.h"

namespace Sim {
namespace {

namespace Csmi = Core::SysMod::Csmi;

constexpr std::uint8_t kResponseFrame = 0x41;
constexpr std::uint8_t kPhyDoesNotExist = 0x10;
constexpr std::uint8_t kVirtualPhy = 0x80;

const Device* expanderAbove(const Adapter& adapter, const Device& device)
{
    const unsigned box = device.kind == DeviceKind::Expander ? device.box - 1 : device.box;
    for (const Device& other : adapter.devices) {
        if (other.kind == DeviceKind::Expander && other.port == device.port && other.box == box)
            return &other;
    }
    return nullptr;
}

Bytes responseTo(const SmpRequest& request, std::size_t size)
{
    Bytes response(size);
    response[0] = kResponseFrame;
    response[1] = request.opcode;
    response[3] = static_cast<std::uint8_t>((size - 4) / 4);
    return response;
}

/// Phy 0 of an expander leads back towards the adapter, and the devices follow.
Outcome reportGeneral(SmpRequest& request)
{
    Bytes response = responseTo(request, 28);
    response[9] = static_cast<std::uint8_t>(1 + attachedDevices(request.adapter, &request.expander).size());
    return request.answer(response);
}

void describeLink(ByteSpan response, const Device& attached)
{
    response[12] = attachedTypeOf(attached);
    response[15] = targetProtocolsOf(attached);
    putBytes(response, 24, attached.sasAddress);
    response[43] = attached.kind == DeviceKind::Sep ? kVirtualPhy : 0;
}

Outcome discover(SmpRequest& request)
{
    const std::uint8_t phy = request.frame[9];
    const std::vector<const Device*> attached = attachedDevices(request.adapter, &request.expander);

    Bytes response = responseTo(request, 56);
    response[9] = phy;
    putBytes(response, 16, request.expander.sasAddress);
    if (phy > attached.size()) {
        response[2] = kPhyDoesNotExist;
    } else if (phy > 0) {
        describeLink(response, *attached[phy - 1]);
    } else if (const Device* above = expanderAbove(request.adapter, request.expander)) {
        describeLink(response, *above);
    } else {
        response[12] = Csmi::kEndDevice;
        putBytes(response, 24, request.adapter.sasAddress());
    }
    return request.answer(response);
}

const SmpCommands kCommands{
    {0x00, Direction::In, reportGeneral},
    {0x10, Direction::In, discover},
};

} // namespace

std::vector<const Device*> attachedDevices(const Adapter& adapter, const Device* expander)
{
    std::vector<const Device*> attached;
    for (const Device& device : adapter.devices) {
        if (expanderAbove(adapter, device) == expander)
            attached.push_back(&device);
    }
    return attached;
}

std::uint8_t attachedTypeOf(const Device& device)
{
    return device.kind == DeviceKind::Expander ? Csmi::kEdgeExpander : Csmi::kEndDevice;
}

std::uint8_t targetProtocolsOf(const Device& device)
{
    if (device.kind == DeviceKind::Expander)
        return Csmi::kProtocolSmp;
    return device.isSata() ? Csmi::kProtocolSata : Csmi::kProtocolSsp;
}

} // namespace Sim
