#pragma once

#include "sim/model/machine.h"

#include <span>

/// The text form of a machine. docs/machine-file.md describes it.
namespace Sim {

/// A complete machine, or else nothing and in `fault` what is wrong with the text.
std::optional<Machine> parseMachine(std::string_view text, std::string& fault);

/// Leaves `machine` as it is. Throws `Keys::Refusal` if the firmware has left it in a state that could not be read.
std::string formatMachine(Machine& machine);

/// The text of one controller, as `formatMachine` places it in the list of controllers. Throws as that does.
std::string formatController(Controller& controller);

/// What `formatMachine` yields, with the controllers in their texts from `formatController`, one for each in order.
std::string formatMachine(Machine& machine, std::span<const std::string> controllerTexts);

} // namespace Sim
