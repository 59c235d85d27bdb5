#pragma once

#include "sim/model/machine.h"

/// The text form of a machine. docs/machine-file.md describes it.
namespace Sim {

/// A complete machine, or else nothing and in `fault` what is wrong with the text.
std::optional<Machine> parseMachine(std::string_view text, std::string& fault);

/// Leaves `machine` as it is. Throws `Keys::Refusal` if the firmware has left it in a state that could not be read.
std::string formatMachine(Machine& machine);

} // namespace Sim
