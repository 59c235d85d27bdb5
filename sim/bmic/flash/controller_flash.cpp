// The controller's own firmware, its NVRAMs, and the small processors around it.
#include "sim/bmic/answer.h"
#include "sim/bmic/flash/state.h"

namespace Sim {
namespace {

constexpr std::size_t kLongestSegment = 16384;
constexpr std::size_t kNvramSize = 256;

enum Module : std::uint8_t { kCacheModule = 0, kCarrier = 1, kBackplane = 2 };

bool statesItsLength(const BmicRequest& request)
{
    return request.extra() == request.data.size();
}

Outcome wrongLength()
{
    return rejected("the length is too great, or differs from the transfer", kInvalidFieldInCdb);
}

Outcome freeCollectedBuffer(BmicRequest& request)
{
    request.controller.state<ControllerFlash>().collected = {};
    return good();
}

Outcome collectBuffer(BmicRequest& request)
{
    if (!statesItsLength(request) || request.data.size() > kLongestSegment)
        return wrongLength();

    const unsigned count = request.cdb[2] << 8 | request.cdb[4];
    const unsigned number = request.cdb[3] << 8 | request.cdb[5];
    return request.controller.state<ControllerFlash>().collected.receive(number, count, request.data);
}

Outcome flashCollectedBuffer(BmicRequest& request)
{
    auto& flash = request.controller.state<ControllerFlash>();
    if (!flash.collected.isComplete())
        return rejected("segments are missing", kCommandSequenceError);

    flash.image = std::exchange(flash.collected, {}).bytes;
    return good();
}

Outcome softReset(BmicRequest& request)
{
    ++request.controller.state<ControllerFlash>().softResets;
    return good();
}

Outcome toggleRom(BmicRequest& request)
{
    auto& flash = request.controller.state<ControllerFlash>();
    flash.runsOtherRom = !flash.runsOtherRom;
    return good();
}

/// Byte 3 of the CDB repeats the direction.
template <std::uint8_t Writes>
bool nvramAccessIs(const BmicRequest& request)
{
    return request.cdb[3] == Writes;
}

Outcome readNvram(BmicRequest& request)
{
    const auto& contents = request.controller.state<Nvram>().contents;
    const auto found = contents.find(request.cdb[2]);
    Bytes answer = found == contents.end() ? Bytes() : found->second;
    answer.resize(std::min<std::size_t>(request.extra(), kNvramSize));
    return request.answer(answer);
}

/// What lies beyond the end of the NVRAM is dropped.
Outcome writeNvram(BmicRequest& request)
{
    if (!statesItsLength(request))
        return wrongLength();

    auto& nvram = request.controller.state<Nvram>();
    Bytes& contents = nvram.contents[request.cdb[2]];
    contents.resize(kNvramSize);
    putBytes(contents, 0, request.data);
    if (nvram.corruptsWrites)
        contents[0] = ~contents[0];
    return good();
}

Outcome flashModule(BmicRequest& request)
{
    if (!statesItsLength(request))
        return wrongLength();

    auto& modules = request.controller.state<ModuleImages>();
    const Bytes image(request.data.begin(), request.data.end());
    switch (request.cdb[3]) {
    case kCacheModule:
        modules.cache = image;
        return good();
    case kCarrier:
        if (!request.physicalDrive())
            return noSuchDevice();
        modules.carriers[request.physicalDriveNumber()] = image;
        return good();
    case kBackplane:
        modules.backplanes[request.cdb[2]] = image;
        return good();
    default:
        return rejected("no such kind of module", kInvalidFieldInCdb);
    }
}

const BmicCommands kCommands{
    {0x40, Direction::None, softReset},
    {0x46, Direction::In, readNvram, 0, nvramAccessIs<0>},
    {0x46, Direction::Out, writeNvram, 0, nvramAccessIs<1>},
    {0x6C, Direction::Out, flashModule},
    {0x6C, Direction::None, flashModule}, // An empty image.
    {0xD2, Direction::Out, collectBuffer},
    {0xD3, Direction::None, freeCollectedBuffer},
    {0xF7, Direction::None, flashCollectedBuffer},
    {0xFC, Direction::None, toggleRom},
};

} // namespace
} // namespace Sim
