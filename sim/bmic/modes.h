// Whether a controller, or one of its ports, builds arrays or passes its drives to the host.
#pragma once

#include "sim/model/controller.h"

struct CONTROLLER_PARAMETERS;

namespace Sim {

enum class PortMode : std::uint8_t { Array = 0, Hba = 1, Mixed = 2 };

/// The modes in force. Those that the host sets stay pending until the machine restarts.
bool isInHbaMode(const Controller& controller);
PortMode runningMode(const Controller& controller, const Port& port);
PortMode runningMode(const Controller& controller, const Device& device);

/// The connection number of the port with this name.
std::optional<unsigned> connectionOf(const Controller& controller, std::string_view portName);

/// The controller parameters carry the modes for the next start.
void showPendingModes(const Controller& controller, CONTROLLER_PARAMETERS& parameters);

/// Yields why the modes cannot be had, and then takes none of them.
[[nodiscard]] std::optional<std::string> takePendingModes(Controller& controller,
                                                          const CONTROLLER_PARAMETERS& parameters);

} // namespace Sim
