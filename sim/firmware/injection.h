#pragma once

#include "sim/firmware/command_record.h"

#include <functional>
#include <limits>

namespace Sim {

/// Picks out commands, in the log or as they arrive. What is left empty matches every command.
struct CommandFilter {
    std::optional<Protocol> protocol;
    std::optional<std::uint8_t> opcode;
    std::optional<unsigned> slot;
    std::optional<unsigned> unit;

    /// For anything else. A command that is arriving has no verdict yet.
    std::function<bool(const CommandRecord&)> where;

    bool matches(const CommandRecord& command) const
    {
        return protocol.value_or(command.protocol) == command.protocol &&
               opcode.value_or(command.opcode) == command.opcode && slot.value_or(command.slot) == command.slot &&
               unit.value_or(command.unit) == command.unit && (!where || where(command));
    }
};

/// Which of the matching commands are meant, counted from the moment of the injection.
struct Occurrence {
    unsigned first = 1;
    unsigned times = std::numeric_limits<unsigned>::max();

    bool includes(unsigned nth) const { return nth >= first && nth - first < times; }
};

/// A fault to be played on commands that have yet to arrive.
struct Injection {
    CommandFilter filter;
    Occurrence occurrence;

    /// Set: the command has no effect and ends like this.
    std::optional<Outcome> instead;

    /// Runs when the command has been served, and may change its answer and how it ends.
    std::function<void(Request& request, Outcome& outcome)> afterwards;
};

} // namespace Sim
