#include "sim/devices/firmware_download.h"
#include "sim/devices/lun_address.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::size_t kHeaderSize = 8;

/// The extended form; the plain one is only the address at its start.
using Entry = std::array<std::uint8_t, 24>;

Entry entryOf(const LunAddress& address, ByteView identifier)
{
    Entry entry{};
    putBytes(entry, 0, address);
    putBytes(entry, address.size(), identifier);
    return entry;
}

std::uint8_t typeCodeOf(const Device& device)
{
    switch (device.kind) {
    case DeviceKind::Expander:
        return 5;
    case DeviceKind::Sep:
        return 6;
    case DeviceKind::ExternalController:
        return 7;
    default:
        return device.isSata() ? 1 : 2;
    }
}

Outcome answerList(ScsiRequest& request, const std::vector<Entry>& entries)
{
    const std::uint8_t format = request.cdb[1];
    const std::size_t entrySize = format == 0 ? sizeof(LunAddress) : sizeof(Entry);

    Bytes list(kHeaderSize);
    putBig(list, 0, 4, entries.size() * entrySize);
    list[4] = format;
    for (const Entry& entry : entries)
        list.insert(list.end(), entry.begin(), entry.begin() + entrySize);
    list.resize(std::min<std::size_t>(list.size(), request.field(6, 4)));
    return request.answer(list);
}

Outcome reportPhysicalLuns(ScsiRequest& request)
{
    std::vector<Entry> entries;
    for (const Device& device : request.unit.controller->devices) {
        if (isRestarting(device, request.machine))
            continue;
        Entry& entry = entries.emplace_back(entryOf(lunAddressOf(device), device.sasAddress));
        entry[16] = typeCodeOf(device);
        entry[17] = device.kind == DeviceKind::Tape ? 1 : 0;
    }
    return answerList(request, entries);
}

Outcome reportLogicalLuns(ScsiRequest& request)
{
    Controller& controller = *request.unit.controller;
    std::vector<Entry> entries;
    for (unsigned number = 0; number < controller.maxLogicalDrives; ++number) {
        if (const LogicalDrive* volume = controller.findLogicalDrive(number))
            entries.push_back(entryOf(lunAddressOf(*volume), volume->identifier));
    }
    for (const RemoteVolume& volume : controller.remoteVolumes)
        entries.push_back(entryOf(lunAddressOf(volume), volume.identifier));
    return answerList(request, entries);
}

bool isOnAacraid(const ScsiRequest& request)
{
    return request.unit.adapter->driver == "aacraid";
}

const ScsiCommands kCommands{
    {0xC2, Direction::In, reportLogicalLuns, kHeaderSize, nullptr, kController},
    {0xC3, Direction::In, reportPhysicalLuns, kHeaderSize, nullptr, kController},
    {0xC4, Direction::In, reportLogicalLuns, kHeaderSize, isOnAacraid, kController},
};

} // namespace
} // namespace Sim
