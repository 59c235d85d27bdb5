// The performance monitor, which counts what the controller does while it runs.

#include "commands/payloads/controller_identity.h"
#include "sim/bmic/hooks.h"
#include "sim/firmware/bmic.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint16_t kMonitorRunning = 1U << 10; // wTaskFlags

struct PerformanceMonitor {
    bool running = false;

    void describe(Keys& keys) { keys("performanceMonitorRunning", running); }
};

const StoredState<Controller, PerformanceMonitor> kStored;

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
    {0xA9, Direction::None, stopMonitor},
};

} // namespace
} // namespace Sim
