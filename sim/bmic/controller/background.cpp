#include "sim/bmic/controller/background.h"

#include "commands/payloads/monitoring.h"
#include "sim/bmic/answer.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint16_t kMaxSurfaceDelay = 300;
constexpr std::uint16_t kMaxMonitorDelay = 1440;
constexpr std::uint8_t kParityInitialized = 0x05;

/// What the surface analysis has found on one logical drive.
struct Surface {
    static constexpr std::string_view kKey = "surface";

    unsigned flags = kParityInitialized;
    unsigned percentInitialized = 100;
    unsigned passTime = 0;
    unsigned passCount = 0;
    unsigned blocksReassigned = 0;

    void describe(Keys& keys)
    {
        keys("flags", flags);
        keys("percentInitialized", percentInitialized);
        keys("passTime", passTime);
        keys("passCount", passCount);
        keys("blocksReassigned", blocksReassigned);
    }
};

std::map<unsigned, unsigned> byLogicalDrive(const Controller& controller, unsigned Surface::*finding)
{
    std::map<unsigned, unsigned> values;
    for (const LogicalDrive& drive : controller.logicalDrives)
        values[drive.number] = drive.state<Surface>().*finding;
    return values;
}

void putFindings(const Controller& controller, Answer<SURFACE_STATUS>& answer)
{
    const unsigned volumes = controller.maxLogicalDrives;
    const auto put = [&](unsigned Surface::*finding, std::span<KV_DWORD> fixedForm, KV_DWORD& offsetMember) {
        const auto values = byLogicalDrive(controller, finding);
        if (hasManyLogicalDrives(controller)) {
            offsetMember = answer.appendArray(volumes, sizeof(KV_DWORD), values);
            return;
        }
        for (const auto& [number, value] : values)
            fixedForm[number] = value;
    };
    put(&Surface::passTime, answer->pdwSurfaceAnalysisPassTime, answer->dwOffsetToExtendedSurfaceAnalysisPassTime);
    put(&Surface::passCount, answer->pdwSurfaceAnalysisPassCount, answer->dwOffsetToExtendedSurfaceAnalysisPassCount);
    put(&Surface::blocksReassigned, answer->pdwBlocksReassigned, answer->dwOffsetToExtendedBlocksReassigned);

    // Hosts look for these two in the tail on every controller.
    answer->dwOffsetToExtendedSurfaceAnalysisStatus =
        answer.appendArray(volumes, sizeof(KV_WORD), byLogicalDrive(controller, &Surface::flags));
    answer->dwOffsetToExtendedInitializationPercentComplete =
        answer.appendArray(volumes, sizeof(KV_BYTE), byLogicalDrive(controller, &Surface::percentInitialized));

    if (hasManyLogicalDrives(controller)) {
        answer->dwOffsetToExtendedControllerResets = answer.appendArray(volumes, sizeof(KV_WORD));
        answer->dwOffsetToExtendedInconsistentBlock = answer.appendArray(volumes, sizeof(KV_QWORD));
    }
    if (hasManyPhysicalDrives(controller))
        answer->dwOffsetToExtendedCurrentBlock = answer.appendArray(controller.maxPhysicalDrives, sizeof(KV_QWORD));
}

Outcome senseSurface(BmicRequest& request)
{
    constexpr std::size_t kFixedLength = offsetof(SURFACE_STATUS, reserved1);
    const Controller& controller = request.controller;
    const auto& background = controller.state<Background>();

    Answer<SURFACE_STATUS> answer(controller, kFixedLength);
    answer->dwFixedStructureLength = kFixedLength;
    answer->wMaximumLogicalDevicesSupported = controller.maxLogicalDrives;
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->wSurfaceDelay = background.surfaceDelay;
    answer->bCurrentParallelScanLimit = background.parallelScans;
    answer->bMaxParallelScanLimit = background.maxParallelScans;
    putFindings(controller, answer);
    return answer.deliver(request);
}

Outcome setSurfaceDelay(BmicRequest& request)
{
    const auto setting = request.payload<SURFACE_DELAY>();
    auto& background = request.controller.state<Background>();
    if (setting.wDelay > kMaxSurfaceDelay || setting.bParallelScanCount > background.maxParallelScans)
        return rejected("the delay or the number of scans is too high");

    background.surfaceDelay = setting.wDelay;
    if (setting.bParallelScanCount != 0)
        background.parallelScans = setting.bParallelScanCount;
    return good();
}

Outcome senseMonitor(BmicRequest& request)
{
    MNP_STATUS status{};
    status.wMNPDelay = request.controller.state<Background>().monitorDelay;
    return request.answerWith(status);
}

Outcome setMonitorDelay(BmicRequest& request)
{
    const std::uint16_t delay = request.payload<MNP_DELAY>().wDelay;
    if (delay > kMaxMonitorDelay)
        return rejected("the delay is too long");

    request.controller.state<Background>().monitorDelay = delay;
    return good();
}

template <bool Paused>
Outcome setPaused(BmicRequest& request)
{
    request.controller.state<Background>().paused = Paused;
    return good();
}

const StoredState<Controller, Background> kStoredBackground;
const StoredState<LogicalDrive, Surface> kStoredSurface;

const BmicCommands kCommands{
    {0x60, Direction::Out, setSurfaceDelay, sizeof(SURFACE_DELAY)},
    {0x62, Direction::Out, setMonitorDelay, sizeof(MNP_DELAY)},
    {0x70, Direction::In, senseSurface},
    {0x72, Direction::In, senseMonitor},
    {0x98, Direction::None, setPaused<true>},
    {0x99, Direction::None, setPaused<false>},
};

} // namespace

void Background::describe(Keys& keys)
{
    keys("surfaceDelay", surfaceDelay);
    keys("parallelScans", parallelScans);
    keys("maxParallelScans", maxParallelScans);
    keys("monitorDelay", monitorDelay);
    keys("paused", paused);
}

} // namespace Sim
