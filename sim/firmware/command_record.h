#pragma once

#include "sim/firmware/request.h"

namespace Sim {

/// `CissQuery` is a question that the zciss driver answers about a controller or a volume, `AacraidQuery` one that the
/// aacraid driver or its firmware answers about the adapter, `BlockQuery` one that the block layer answers about a
/// disk, numbered by the low byte of its ioctl.
enum class Protocol { Bmic, Scsi, Ata, Nvme, Smp, Csmi, CissMessage, CissQuery, AacraidQuery, BlockQuery };

/// One entry of the command log.
struct CommandRecord {
    unsigned number = 0; ///< From 1.
    Protocol protocol = Protocol::Scsi;
    std::uint8_t opcode = 0; ///< For BMIC and ATA commands the one inside the CDB.
    bool changesDevice = false;

    unsigned slot = 0;
    Target target = kController;
    unsigned unit = 0;                     ///< The number of the volume or device; 0 for the controller.
    std::uint32_t ioctlRequest = 0;        ///< The request that carried it.
    std::uint32_t timeoutMilliseconds = 0; ///< As the host gave it; 0 where the driver's record has none.
    Bytes cdb;                             ///< For SMP the start of the request frame; empty for NVMe.
    Direction direction = Direction::None;
    std::size_t length = 0;
    Bytes sent; ///< The data of a command that carries data out.

    Verdict verdict = Verdict::Ok;
    std::string reason;
    std::uint64_t elapsedMicroseconds = 0; ///< The virtual clock.

    template <typename Payload>
    Payload payload() const
    {
        return recordFrom<Payload>(sent);
    }

    /// As in "12 write bmic 0x51 ok slot=1 length=1024 cdb=27000000000051040000", without a line feed.
    std::string toLine() const;
    /// The same, put after what `line` holds, so that a log can reuse one buffer for every line.
    void appendLineTo(std::string& line) const;
};

} // namespace Sim
