// Erasing by the controller. Only one with many drives has the arrays that name them.
#include "sim/bmic/drive/erase.h"

#include "commands/payloads/logical_drive.h"
#include "commands/payloads/physical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/hooks.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kFixedLength = offsetof(ERASE_STATE, reserved);
constexpr unsigned kActionMask = 0x07;
constexpr unsigned kPatternMask = 0xF8;
constexpr unsigned kStart = 1;
constexpr unsigned kStop = 2;
constexpr unsigned kErasing = 2;

constexpr std::uint16_t kDeviceErasing = 0x10; // wExtraDeviceFlags
constexpr std::uint8_t kVolumeErasing = 0x80;  // bUnitFlags

/// Erase words by drive number.
using Words = std::map<unsigned, unsigned>;

template <typename Drive>
Words wordsOf(const std::vector<Drive>& drives)
{
    Words words;
    for (const Drive& drive : drives)
        words[drive.number] = drive.template state<Erase>().word;
    return words;
}

Outcome senseProgress(BmicRequest& request)
{
    const Controller& controller = request.controller;
    Answer<ERASE_STATE> answer(controller);
    answer->dwFixedStructureLength = kFixedLength;
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->wMaximumLogicalDevicesSupported = controller.maxLogicalDrives;
    if (hasManyPhysicalDrives(controller)) {
        answer->wOffsetToPhysicalDriveEraseState =
            answer.appendArray(controller.maxPhysicalDrives, sizeof(KV_WORD), wordsOf(controller.devices));
    }
    if (hasManyLogicalDrives(controller)) {
        answer->wOffsetToLogicalDriveEraseState =
            answer.appendArray(controller.maxLogicalDrives, sizeof(KV_WORD), wordsOf(controller.logicalDrives));
    }
    return answer.deliver(request);
}

/// The words of one array that start or stop an erase; nothing when the array lies outside the transfer. A stop has
/// no other bit set, which tells it from a running erase that comes back as it was sensed.
std::optional<Words> requestedWords(const BmicRequest& request, std::size_t offset, unsigned count)
{
    const auto array = tailOf(request, kFixedLength, offset, count * sizeof(KV_WORD));
    if (!array)
        return std::nullopt;

    Words words;
    for (unsigned number = 0; number < count; ++number) {
        const unsigned word = getLittle(*array, number * sizeof(KV_WORD), sizeof(KV_WORD));
        if ((word & kActionMask) == kStart || word == kStop)
            words[number] = word;
    }
    return words;
}

/// Yields whether the erase starts.
bool act(Erase& erase, unsigned requested)
{
    const bool starts = (requested & kActionMask) == kStart;
    erase.word = starts ? (requested & kPatternMask) | kErasing : 0;
    return starts;
}

std::optional<std::string> findFault(const Controller& controller, const Words& devices, const Words& volumes)
{
    for (const auto& [number, word] : devices) {
        const Device* device = controller.findDevice(number);
        if (!device || !device->isDisk() || controller.isDataDrive(number) || controller.isSpareDrive(number))
            return "device " + std::to_string(number) + " is not an unassigned disk";
    }
    for (const auto& [number, word] : volumes) {
        if (!controller.findLogicalDrive(number))
            return "there is no logical drive " + std::to_string(number + 1);
    }
    return std::nullopt;
}

Outcome startOrStop(BmicRequest& request)
{
    Controller& controller = request.controller;
    const auto sent = request.payload<ERASE_STATE>();
    const auto devices =
        hasManyPhysicalDrives(controller)
            ? requestedWords(request, sent.wOffsetToPhysicalDriveEraseState, controller.maxPhysicalDrives)
            : Words();
    const auto volumes =
        hasManyLogicalDrives(controller)
            ? requestedWords(request, sent.wOffsetToLogicalDriveEraseState, controller.maxLogicalDrives)
            : Words();
    if (!devices || !volumes)
        return rejected("the erase words lie outside the transfer");
    if (const auto fault = findFault(controller, *devices, *volumes))
        return rejected(*fault);

    for (const auto& [number, word] : *devices) {
        if (Device& device = *controller.findDevice(number); act(device.state<Erase>(), word))
            device.contents.clear();
    }
    for (const auto& [number, word] : *volumes) {
        if (LogicalDrive& drive = *controller.findLogicalDrive(number); act(drive.state<Erase>(), word))
            drive.loseData();
    }
    return good();
}

void markDevice(const Controller&, const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    if (device.state<Erase>().word != 0)
        status.wExtraDeviceFlags |= kDeviceErasing;
}

void markVolume(const Controller&, const LogicalDrive& drive, LOGICAL_DRIVE_STATUS& status)
{
    if (drive.state<Erase>().word != 0)
        status.bUnitFlags |= kVolumeErasing;
}

const StoredState<Device, Erase> kStoredForDevices;
const StoredState<LogicalDrive, Erase> kStoredForVolumes;
const AmendDeviceIdentity kMarkDevice{markDevice};
const AmendVolumeStatus kMarkVolume{markVolume};

const BmicCommands kCommands{
    {0xE4, Direction::Out, startOrStop, sizeof(ERASE_STATE)},
    {0xE5, Direction::In, senseProgress},
};

} // namespace
} // namespace Sim
