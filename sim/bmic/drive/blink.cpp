// The identification lights of the drives.
#include "commands/payloads/physical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kFixedLength = offsetof(MAINTENANCE_OPERATION, reserved);

struct Blink {
    static constexpr std::string_view kKey = "blink";

    std::uint32_t duration = 0;
    std::uint32_t elapsed = 0;
    std::map<unsigned, unsigned> flags; ///< By device number; none is 0.

    void describe(Keys& keys)
    {
        keys("duration", duration);
        keys("elapsed", elapsed);
        keys("flags", flags);
    }
};

Outcome senseBlink(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const auto& blink = controller.state<Blink>();

    Answer<MAINTENANCE_OPERATION> answer(controller);
    answer->dwFixedStructureLength = kFixedLength;
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->dwDuration = blink.duration;
    answer->dwElapsed = blink.elapsed;
    if (hasManyPhysicalDrives(controller)) {
        answer->wOffsetToExtendedMaintenanceFlags = answer.appendArray(controller.maxPhysicalDrives, 1, blink.flags);
    } else {
        for (const auto& [number, flags] : blink.flags)
            putLittle(ByteSpan(answer->pbMaintenanceFlags), number, 1, flags);
    }
    return answer.deliver(request);
}

Outcome setBlink(BmicRequest& request)
{
    const unsigned drives = request.controller.maxPhysicalDrives;
    const auto sent = request.payload<MAINTENANCE_OPERATION>();
    const std::optional<ByteView> flags =
        hasManyPhysicalDrives(request.controller)
            ? tailOf(request, kFixedLength, sent.wOffsetToExtendedMaintenanceFlags, drives)
            : ByteView(sent.pbMaintenanceFlags, drives);
    if (!flags)
        return rejected("the flags lie outside the transfer");

    auto& blink = request.controller.state<Blink>();
    blink = {sent.dwDuration, sent.dwElapsed, {}};
    for (unsigned number = 0; number < drives; ++number) {
        if ((*flags)[number] != 0)
            blink.flags[number] = (*flags)[number];
    }
    return good();
}

const StoredState<Controller, Blink> kStored;

const BmicCommands kCommands{
    {0x16, Direction::Out, setBlink, sizeof(MAINTENANCE_OPERATION)},
    {0x17, Direction::In, senseBlink},
};

} // namespace
} // namespace Sim
