#pragma once

#include "sim/firmware/command_table.h"

namespace Sim {

/// An SMP function for an expander. `data` takes the response frame, so every row has `Direction::In`.
struct SmpRequest : Request {
    Adapter& adapter;
    Device& expander;
    ByteView frame; ///< The whole request frame.
};

using SmpCommands = CommandTable<SmpRequest>;

} // namespace Sim
