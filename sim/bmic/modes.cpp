#include "sim/bmic/modes.h"

#include "commands/payloads/controller_settings.h"
#include "sim/bmic/features.h"
#include "sim/model/machine.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

// In bNVRAMFlags. Hosts set the first with the second on firmware that does not report its running mode.
constexpr std::uint8_t kModeFlags = 0x0C;
constexpr std::uint8_t kHbaModeFlag = 0x08;

struct ControllerMode {
    bool hbaMode = false;
    std::optional<std::uint8_t> pendingFlags;

    std::uint8_t runningFlags() const { return hbaMode ? kHbaModeFlag : 0; }

    void describe(Keys& keys)
    {
        keys("hbaMode", hbaMode);
        keys("pendingModeFlags", pendingFlags);
    }
};

struct PortModes {
    std::optional<std::uint8_t> running;
    std::optional<std::uint8_t> pending;

    void describe(Keys& keys)
    {
        keys("mode", running);
        keys("pendingMode", pending);
    }
};

const StoredState<Controller, ControllerMode> kStoredControllerMode;
const StoredState<Port, PortModes> kStoredPortModes;

std::size_t settablePorts(const Controller& controller)
{
    return controller.mixedMode ? std::min(controller.ports.size(), sizeof CONTROLLER_PARAMETERS::bConnectorMode) : 0;
}

std::optional<std::uint8_t> unlessEqual(std::uint8_t wanted, std::uint8_t running)
{
    return wanted == running ? std::nullopt : std::optional(wanted);
}

void enterPendingModes(Controller& controller)
{
    auto& mode = controller.state<ControllerMode>();
    mode = {mode.pendingFlags.value_or(mode.runningFlags()) != 0, std::nullopt};
    for (const Port& port : controller.ports) {
        auto& modes = port.state<PortModes>();
        if (modes.pending)
            modes = {modes.pending, std::nullopt};
    }
}

const OnRestart kRestart{enterPendingModes};

} // namespace

bool isInHbaMode(const Controller& controller)
{
    return controller.state<ControllerMode>().hbaMode;
}

PortMode runningMode(const Controller& controller, const Port& port)
{
    if (isInHbaMode(controller))
        return PortMode::Hba;
    if (!controller.mixedMode)
        return PortMode::Array;
    const auto& stated = port.state<PortModes>().running;
    return stated ? PortMode{*stated} : PortMode::Mixed;
}

PortMode runningMode(const Controller& controller, const Device& device)
{
    const auto connection = connectionOf(controller, device.port);
    return runningMode(controller, connection ? controller.ports[*connection] : Port());
}

std::optional<unsigned> connectionOf(const Controller& controller, std::string_view portName)
{
    const auto port = std::ranges::find(controller.ports, portName, &Port::name);
    if (port == controller.ports.end())
        return std::nullopt;
    return static_cast<unsigned>(port - controller.ports.begin());
}

void showPendingModes(const Controller& controller, CONTROLLER_PARAMETERS& parameters)
{
    const auto& mode = controller.state<ControllerMode>();
    parameters.bNVRAMFlags = (parameters.bNVRAMFlags & ~kModeFlags) | mode.pendingFlags.value_or(mode.runningFlags());
    for (std::size_t connection = 0; connection < settablePorts(controller); ++connection) {
        const Port& port = controller.ports[connection];
        parameters.bConnectorMode[connection] =
            port.state<PortModes>().pending.value_or(static_cast<std::uint8_t>(runningMode(controller, port)));
    }
}

std::optional<std::string> takePendingModes(Controller& controller, const CONTROLLER_PARAMETERS& parameters)
{
    auto& mode = controller.state<ControllerMode>();
    const std::uint8_t flags = parameters.bNVRAMFlags & kModeFlags;
    const ByteView portModes(parameters.bConnectorMode, settablePorts(controller));
    if (flags != mode.runningFlags() && !supports(controller, Feature::HbaMode))
        return "the controller cannot change its mode";
    if (std::ranges::any_of(portModes, [](std::uint8_t code) { return PortMode{code} > PortMode::Mixed; }))
        return "no such port mode";

    mode.pendingFlags = unlessEqual(flags, mode.runningFlags());
    for (std::size_t connection = 0; connection < portModes.size(); ++connection) {
        const Port& port = controller.ports[connection];
        port.state<PortModes>().pending =
            unlessEqual(portModes[connection], static_cast<std::uint8_t>(runningMode(controller, port)));
    }
    return std::nullopt;
}

} // namespace Sim
