#pragma once

#include "sim/firmware/command_table.h"

namespace Sim {

/// A command of the controllers' own set. `opcode` is byte 6 of the CDB.
struct BmicRequest : Request {
    Controller& controller;
    ByteView cdb; ///< At least 10 bytes.

    std::uint32_t parameter() const { return static_cast<std::uint32_t>(getBig(cdb, 2, 4)); }
    unsigned indexLow() const { return cdb[1]; }
    unsigned indexHigh() const { return cdb[9]; }

    /// A block count for some commands, and else the low 16 bits of the transfer length.
    unsigned extra() const { return static_cast<unsigned>(getBig(cdb, 7, 2)); }

    unsigned logicalDriveNumber() const { return indexHigh() << 8 | indexLow(); }
    unsigned physicalDriveNumber() const { return indexHigh() << 8 | cdb[2]; }

    /// Null when the number is not in use.
    LogicalDrive* logicalDrive() const { return controller.findLogicalDrive(logicalDriveNumber()); }
    Device* physicalDrive() const { return controller.findDevice(physicalDriveNumber()); }
};

using BmicCommands = CommandTable<BmicRequest>;

/// For `CommandRow::selects`.
template <std::uint32_t Parameter>
bool parameterIs(const BmicRequest& request)
{
    return request.parameter() == Parameter;
}

template <unsigned Index>
bool indexLowIs(const BmicRequest& request)
{
    return request.indexLow() == Index;
}

} // namespace Sim
