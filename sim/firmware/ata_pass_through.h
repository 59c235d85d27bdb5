#pragma once

#include "sim/firmware/ata.h"

/// The translation between ATA PASS-THROUGH (16) and the ATA command inside it.
namespace Sim {

bool isAtaPassThrough(ByteView cdb);
AtaRequest unwrapAtaCommand(const Request& carrier, Device& drive, ByteView cdb);

/// What is wrong with the direction of the data that the CDB announces, given the transfer, if anything.
std::optional<std::string> findTransferFault(ByteView cdb, Direction direction);

/// CHECK CONDITION with the registers in the sense data when the command was aborted or the CDB asks for them; else
/// GOOD.
Outcome wrapAtaOutcome(Outcome outcome, const AtaRequest& request, ByteView cdb);

} // namespace Sim
