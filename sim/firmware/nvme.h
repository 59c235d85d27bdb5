#pragma once

#include "sim/firmware/command_table.h"

namespace Sim {

/// An NVMe admin command.
struct NvmeRequest : Request {
    Device& drive;
    std::uint32_t namespaceId;
    std::uint32_t dword10;
};

using NvmeCommands = CommandTable<NvmeRequest>;

} // namespace Sim
