#include "operations/discovery/adapters/ports.h"

#include "commands/bmic/controller_commands.h"
#include "common/hex.h"
#include "operations/discovery/location.h"
#include "schema/controller/port.h"
#include "schema/controller/setting_codes.h"

using namespace Interface::Vocabulary;
using namespace Schema::SettingCodes;

namespace Operations {
namespace {

/// The internal or the external ports, as parallel arrays.
struct PortBank {
    const char* location;
    const char* nameSuffix;
    std::size_t count;
    std::span<const PHYSICAL_PORT_INFO> ports;
    std::span<const ADDITIONAL_PHYSICAL_PORT_INFO> connections;
    std::span<const LONG_CONNECTOR_NAME> longNames;
};

std::array<PortBank, 2> banksOf(const SUBSYSTEM_PARAMETERS& subsystem)
{
    return {{
        {ATTR_VALUE_PORT_LOCATION_INTERNAL, "I", internalPortCount(subsystem), subsystem.internalPortInfo,
         subsystem.additionalInternalPortInfo, subsystem.longConnectorNameInternal},
        {ATTR_VALUE_PORT_LOCATION_EXTERNAL, "E", externalPortCount(subsystem), subsystem.externalPortInfo,
         subsystem.additionalExternalPortInfo, subsystem.longConnectorNameExternal},
    }};
}

std::string portName(const Core::Device& controller, const PortBank& bank, std::size_t index)
{
    const std::string name = connectorName(controller, Common::bytesOf(bank.longNames[index]),
                                           Common::bytesOf(bank.ports[index].sPhysicalPort));
    return name.empty() ? std::to_string(index + 1) + bank.nameSuffix : name;
}

/// `pendingModes` goes by connection number. A port without an entry stays in its mode.
void publishConnection(Schema::Port& port, const ADDITIONAL_PHYSICAL_PORT_INFO& connection,
                       Common::ByteView pendingModes)
{
    const std::uint8_t mode = connection.bConnectionMode;
    const std::uint8_t number = connection.bConnectionNumber;
    const std::uint8_t pendingMode = number < pendingModes.size() ? pendingModes[number] : mode;

    port.SetAttribute(ATTR_NAME_SAS_ADDRESS, bytesToHex(connection.bSASAddress));
    port.SetAttribute(ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(number));
    port.SetAttribute(ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, connection.bConnModeSupport);
    port.SetAttribute(ATTR_NAME_PORT_MODE, Core::valueFor(kPortModes, mode, ATTR_VALUE_PORT_MODE_UNKNOWN));
    port.SetAttribute(ATTR_NAME_PENDING_PORT_MODE,
                      Core::valueFor(kPendingPortModes, pendingMode, ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN));
    port.SetFlag(ATTR_NAME_PORT_MODE_CHANGED, pendingMode != mode);
}

} // namespace

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    if (!controller.IsMoreControllerFlagsBit5Set() || !executeAndReport(subsystem, controller, result))
        return result;

    SenseControllerCommand<SenseControllerParametersTrait> parameters;
    Common::ByteView pendingModes;
    if (parameters.execute(controller))
        pendingModes = Common::bytesOf(parameters.payload().bConnectorMode);

    std::uint16_t number = 0;
    for (const PortBank& bank : banksOf(subsystem.payload())) {
        for (std::size_t index = 0; index < bank.count; ++index, ++number) {
            const auto port = std::make_shared<Schema::Port>(number);
            port->SetAttribute(ATTR_NAME_PORT_ID, std::to_string(number));
            port->SetAttribute(ATTR_NAME_PORT_NAME, portName(controller, bank, index));
            port->SetAttribute(ATTR_NAME_PORT_LOCATION, bank.location);
            publishConnection(*port, bank.connections[index], pendingModes);
            controller.AddDevice(port);
        }
    }
    return result;
}

} // namespace Operations
