#include "operations/config/modes/port_mode.h"

#include "core/device_queries.h"
#include "operations/config/modes/controller_mode.h"
#include "operations/config/modes/port_drives.h"
#include "operations/config/settings/parameter_block.h"
#include "operations/info/controller_features.h"
#include "schema/controller/setting_codes.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace {

constexpr ControllerModeArgument kWholeControllerMode{ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA,
                                                      ATTR_VALUE_PORT_MODE_KORVANE};
constexpr std::size_t kSettablePorts = sizeof(CONTROLLER_PARAMETERS::bConnectorMode);

// Sets of modes, as in ATTR_NAME_PORT_MODE_SUPPORT_BITMAP.
constexpr std::uint8_t kAllModes = 0x07;
constexpr std::uint8_t kHbaModeBit = 0x02;

bool mixesModes(const Core::Device& device)
{
    return controllerHas(device, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
}

Core::DeviceList portsOf(const Core::Device& controller)
{
    return Core::findDescendants(controller, Schema::Port::kType);
}

Core::FilterReturn checkPortModeOnPort(const Core::Device& port)
{
    if (!mixesModes(port)) {
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
                                 "The controller is reporting it does not support HBA Mixed mode - "
                                 "pIDControllerBuffer->dwExtraControllerFlags & BIT10 ",
                                 "Upgrade the controller and/or FW");
    }
    return checkNotEncrypting(*findController(port))
        .refuseIf(isSecondPath(port), ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN,
                  "A Dual Domain configuration has been discovered on this port.", "Configure the other port");
}

// The modes on offer

bool servesArrays(const Core::Device& port)
{
    return port.HasAnyAttributeValue(ATTR_NAME_PORT_MODE, {ATTR_VALUE_PORT_MODE_KORVANE, ATTR_VALUE_PORT_MODE_MIXED}) &&
           portHasConfiguredDrive(port);
}

std::uint8_t possibleModes(const Core::Device& port)
{
    const auto stated = port.GetNumber<std::uint8_t>(ATTR_NAME_PORT_MODE_SUPPORT_BITMAP);
    const std::uint8_t supported = stated == 0 ? kAllModes : stated;
    return servesArrays(port) || portHasArrayDrive(port) ? supported & ~kHbaModeBit : supported;
}

/// An unknown mode is shown as the first of the table, array mode.
std::optional<std::uint32_t> modeCode(std::span<const Core::Choice> modes, const std::string& mode, const char* unknown)
{
    return mode == unknown ? modes.front().code : Core::codeFor(modes, mode);
}

void offerModes(Core::Capability& root, std::uint8_t modes, std::optional<std::uint32_t> running = {},
                std::optional<std::uint32_t> pending = {})
{
    Core::Capability& offered = root.addClass(ATTR_NAME_PORT_MODE);
    for (const auto& [code, value] : kPortModes) {
        if ((modes >> code) & 1)
            offered.addInstance(value, {.isDefault = code == running, .isCurrent = code == pending});
    }
}

// Setting the mode

Core::DevicePtr portWithNumber(const Core::Device& neighbour, std::uint8_t number)
{
    return Core::findDescendant(findController(neighbour), Schema::Port::kType,
                                {{ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(number)}});
}

/// The ports, and those that follow them into a mode.
Core::DeviceList withOtherPaths(const Core::DeviceList& ports)
{
    Core::DeviceList affected = ports;
    for (const Core::DevicePtr& port : ports) {
        for (const std::uint8_t number : otherPathsOf(*port)) {
            if (const Core::DevicePtr other = portWithNumber(*port, number))
                affected.push_back(other);
        }
    }
    return affected;
}

Core::OperationReturn checkPortsTakeMode(const Core::DeviceList& ports, std::string_view mode)
{
    for (const Core::DevicePtr& port : ports) {
        if (!Core::codeFor(kPortModes, mode) || connectionNumberOf(*port) >= kSettablePorts)
            return Core::invalidArgument(ATTR_NAME_PORT_MODE);
        if (mode == ATTR_VALUE_PORT_MODE_HBA && (portHasArrayDrive(*port) || portHasConfiguredDrive(*port))) {
            return Core::invalidArgument(ATTR_NAME_PORT_MODE)
                .with(ATTR_NAME_OPERATION_FAILURE_REASON, ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
        }
    }
    return Core::success();
}

void sendMode(ParameterBlock& parameters, const Core::Device& port, std::string_view mode)
{
    parameters->bConnectorMode[connectionNumberOf(port)] = *Core::codeFor(kPortModes, mode);
    parameters.send();
}

/// Both paths to a drive have to run in one mode.
void applyDualDomainPortMode(ParameterBlock parameters, const Core::Device& port, std::string_view mode,
                             Core::OperationReturn& result)
{
    for (const std::uint8_t number : otherPathsOf(port)) {
        if (const Core::DevicePtr other = portWithNumber(port, number))
            sendMode(parameters, *other, mode);
        else if (result)
            result = Core::failure();
    }
}

Core::OperationReturn setPortModes(BMICDevice& transport, const Core::DeviceList& ports, std::string_view mode)
{
    Core::OperationReturn result;
    ParameterBlock parameters(transport, result);
    if (result)
        result = checkPortsTakeMode(withOtherPaths(ports), mode);

    for (const Core::DevicePtr& port : ports) {
        if (!result)
            break;
        sendMode(parameters, *port, mode);
        applyDualDomainPortMode(parameters, *port, mode, result);
    }
    return result;
}

} // namespace

Core::FilterReturn WriteSetPortMode::availability(Schema::Port& port) const
{
    return checkPortModeOnPort(port);
}

Core::FilterReturn WriteSetPortMode::availability(Schema::ArrayController& controller) const
{
    Core::FilterReturn result = checkNotEncrypting(controller);
    if (!mixesModes(controller))
        return result.require(checkFirmwareHasHbaMode(controller)).require(checkHasNoLogicalDrives(controller));

    for (const Core::DevicePtr& port : portsOf(controller))
        result.require(checkPortModeOnPort(*port));
    return result;
}

void WriteSetPortMode::describeArguments(Schema::Port& port, Core::Capability& root)
{
    offerModes(root, possibleModes(port),
               modeCode(kPortModes, port.GetValueFor(ATTR_NAME_PORT_MODE), ATTR_VALUE_PORT_MODE_UNKNOWN),
               modeCode(kPendingPortModes, port.GetValueFor(ATTR_NAME_PENDING_PORT_MODE),
                        ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN));
}

void WriteSetPortMode::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (!mixesModes(controller)) {
        kWholeControllerMode.addTo(root, controller);
        return;
    }

    std::uint8_t modes = kAllModes;
    for (const Core::DevicePtr& port : portsOf(controller)) {
        modes &= possibleModes(*port);
        if (servesArrays(*port))
            break;
    }
    offerModes(root, modes);
}

Core::OperationReturn WriteSetPortMode::visit(Schema::Port& port)
{
    if (!hasArgument(ATTR_NAME_PORT_MODE))
        return Core::missingArgument(ATTR_NAME_PORT_MODE);
    return setPortModes(port, {port.GetOwner()}, getArgumentValue(ATTR_NAME_PORT_MODE));
}

Core::OperationReturn WriteSetPortMode::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_PORT_MODE))
        return Core::missingArgument(ATTR_NAME_PORT_MODE);
    if (!mixesModes(controller))
        return kWholeControllerMode.store(*this, controller);
    return setPortModes(controller, portsOf(controller), getArgumentValue(ATTR_NAME_PORT_MODE));
}

} // namespace Operations
