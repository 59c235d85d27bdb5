// The performance monitor, which counts what the controller does while it runs.

#include "commands/payloads/controller_identity.h"
#include "sim/bmic/hooks.h"
#include "sim/firmware/bmic.h"
#include "sim/model/logical_drive.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint16_t kMonitorRunning = 1U << 10; // wTaskFlags

// The sample request
constexpr std::uint32_t kResetCounters = 1U << 8;
constexpr std::uint32_t kStateSectionOffsets = 1U << 10;

constexpr std::size_t kPhysicalStride = 52;
constexpr std::uint8_t kUndefined = 0xEE; // What the firmware leaves in the words that a version does not fill.

struct PerformanceMonitor {
    bool running = false;
    std::uint32_t version = 110;   ///< Of the sample's structure.
    std::uint32_t activity = 1000; ///< Added to every counter; a reset clears it, and each sample adds 1.

    void describe(Keys& keys)
    {
        keys("performanceMonitorRunning", running);
        keys("performanceSampleVersion", version);
        keys("performanceActivity", activity);
    }
};

/// What the monitor has counted of one logical drive since its counters were last reset.
struct VolumeActivity {
    std::uint32_t writes = 0; ///< Shown as the first counter of the drive's record.

    void describe(Keys& keys) { keys("performanceWrites", writes); }
};

/// How a sample of one version is laid out: the header, and the stride and filled bytes of each record.
struct SampleShape {
    std::size_t headerBytes, volumeStride, volumeBytes, physicalBytes;
};

SampleShape shapeOf(std::uint32_t version)
{
    SampleShape shape{88, 64, 32, 0};
    if (version >= 101)
        shape = {88, 64, 56, 12};
    if (version >= 104)
        shape.physicalBytes = 20;
    if (version >= 106)
        shape.headerBytes = 92; // From here on a word at 88 holds the length of the header's fixed fields.
    if (version >= 107)
        shape.volumeBytes = 64, shape.physicalBytes = 24;
    if (version >= 108)
        shape.volumeStride = 96, shape.volumeBytes = 84;
    if (version >= 109)
        shape.physicalBytes = 28;
    if (version >= 110)
        shape = {104, 320, 320, 28};
    return shape;
}

/// Counter k of record `record` of a section is section + record x 0x10000 + k + 1 + the activity, so that every
/// value tells where it came from.
void putCounters(Bytes& sample, std::size_t offset, std::size_t bytes, std::uint32_t base, std::uint32_t activity)
{
    for (std::size_t word = 0; word < bytes / 4; ++word)
        putLittle(sample, offset + 4 * word, 4, base + word + 1 + activity);
}

Outcome sampleCounters(BmicRequest& request)
{
    const Controller& controller = request.controller;
    auto& monitor = request.controller.state<PerformanceMonitor>();
    const SampleShape shape = shapeOf(monitor.version);
    const std::size_t physicalOffset = shape.headerBytes + controller.maxLogicalDrives * shape.volumeStride;
    const std::size_t length = physicalOffset + controller.maxPhysicalDrives * kPhysicalStride;

    Bytes sample(length, kUndefined);
    putCounters(sample, 0, 72, 0, monitor.activity);
    putLittle(sample, 4, 4, monitor.version);
    if (monitor.version >= 103)
        putLittle(sample, 72, 4, length);
    if (monitor.version >= 105 && (request.parameter() & kStateSectionOffsets)) {
        putLittle(sample, 80, 4, shape.headerBytes);
        putLittle(sample, 84, 4, physicalOffset);
    }
    if (monitor.version >= 110)
        putCounters(sample, 92, 8, 0x100, monitor.activity);
    for (unsigned number = 0; number < controller.maxLogicalDrives; ++number)
        putCounters(sample, shape.headerBytes + number * shape.volumeStride, shape.volumeBytes,
                    0x1000000 + number * 0x10000, monitor.activity);
    for (const LogicalDrive& drive : controller.logicalDrives) {
        if (drive.number < controller.maxLogicalDrives)
            putLittle(sample, shape.headerBytes + drive.number * shape.volumeStride, 4,
                      drive.state<VolumeActivity>().writes);
    }
    for (unsigned number = 0; number < controller.maxPhysicalDrives; ++number)
        putCounters(sample, physicalOffset + number * kPhysicalStride, shape.physicalBytes,
                    0x2000000 + number * 0x10000, monitor.activity);

    const Outcome answered = request.answer(sample);
    if (request.parameter() & kResetCounters) {
        monitor.activity = 0;
        for (LogicalDrive& drive : request.controller.logicalDrives)
            drive.state<VolumeActivity>().writes = 0;
    } else {
        ++monitor.activity;
    }
    return answered;
}

const StoredState<Controller, PerformanceMonitor> kStored;
const StoredState<LogicalDrive, VolumeActivity> kStoredVolumes;

Outcome startMonitor(BmicRequest& request)
{
    bool& running = request.controller.state<PerformanceMonitor>().running;
    if (running)
        return rejected("the performance monitor runs already", kInvalidOpcode);
    running = true;
    return good();
}

Outcome stopMonitor(BmicRequest& request)
{
    request.controller.state<PerformanceMonitor>().running = false;
    return good();
}

const AmendIdentity kShowState([](const Controller& controller, IDENTIFY_CONTROLLER& identity) {
    if (controller.state<PerformanceMonitor>().running)
        identity.wTaskFlags = identity.wTaskFlags | kMonitorRunning;
});

const BmicCommands kCommands{
    {0xA7, Direction::None, startMonitor},
    {0xA8, Direction::In, sampleCounters},
    {0xA9, Direction::None, stopMonitor},
};

} // namespace
} // namespace Sim
