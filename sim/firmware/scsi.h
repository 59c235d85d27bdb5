#pragma once

#include "sim/firmware/command_table.h"

namespace Sim {

/// The controller, volume or device that a SCSI command has reached.
struct Unit {
    Adapter* adapter = nullptr;       ///< Always set.
    Controller* controller = nullptr; ///< Set when the adapter is an array controller.
    LogicalDrive* volume = nullptr;   ///< Set for `kVolume`.
    Device* device = nullptr;         ///< Set for every target but `kController` and `kVolume`.

    Target target() const { return device ? targetOf(*device) : volume ? kVolume : kController; }
};

struct ScsiRequest : Request {
    Unit unit;
    std::array<std::uint8_t, 16> cdb; ///< Filled up with zeros.

    /// A big-endian field of the CDB.
    std::uint64_t field(std::size_t offset, std::size_t width) const { return getBig(cdb, offset, width); }
};

using ScsiCommands = CommandTable<ScsiRequest>;

// For `CommandRow::selects`. The pages that list the supported pages find these rows by themselves.

template <std::size_t Offset, std::uint8_t Value, std::uint8_t Mask = 0xFF>
bool cdbByteIs(const ScsiRequest& request)
{
    return (request.cdb[Offset] & Mask) == Value;
}

template <std::uint8_t Page>
bool vpdPageIs(const ScsiRequest& request)
{
    return cdbByteIs<1, 1, 1>(request) && cdbByteIs<2, Page>(request);
}

template <std::uint8_t Page>
bool logPageIs(const ScsiRequest& request)
{
    return cdbByteIs<2, Page, 0x3F>(request);
}

/// Byte 0 of INQUIRY data.
std::uint8_t peripheralTypeOf(Target target);

/// The values below `pageCount` of the page code, byte 2, for which the unit knows a command like `request`.
Bytes supportedPages(const ScsiRequest& request, unsigned pageCount);

/// Answers the vital product data page that `request` asks for, putting the header before `body`.
Outcome answerVpdPage(ScsiRequest& request, ByteView body);

} // namespace Sim
