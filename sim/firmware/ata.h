#pragma once

#include "sim/firmware/command_table.h"

namespace Sim {

/// An ATA command to a SATA drive, unwrapped from its pass-through CDB. `opcode` is the command register.
///
/// A handler that does not succeed aborts the command. Either way the registers travel back as the handler left them.
struct AtaRequest : Request {
    Device& drive;
    std::uint16_t features;
    std::uint16_t count;
    std::uint64_t lba;
};

using AtaCommands = CommandTable<AtaRequest>;

/// For `CommandRow::selects` of READ LOG EXT. The log directory finds these rows by itself.
template <std::uint8_t Address>
bool ataLogIs(const AtaRequest& request)
{
    return (request.lba & 0xFF) == Address;
}

} // namespace Sim
