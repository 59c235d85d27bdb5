#include "sim/firmware/ata_pass_through.h"

namespace Sim {
namespace {

constexpr std::uint8_t kAtaPassThrough16 = 0x85;

// Byte 1: the protocol, in bits 1-4.
constexpr std::uint8_t kProtocolPioIn = 4;
constexpr std::uint8_t kProtocolPioOut = 5;
constexpr std::uint8_t kProtocolDma = 6;
constexpr std::uint8_t kProtocolUdmaIn = 10;
constexpr std::uint8_t kProtocolUdmaOut = 11;

// Byte 2
constexpr std::uint8_t kCheckConditionWanted = 0x20;
constexpr std::uint8_t kFromDevice = 0x08;

constexpr std::uint8_t kStatusReady = 0x50;
constexpr std::uint8_t kStatusError = 0x01;
constexpr std::uint8_t kErrorAborted = 0x04;

constexpr Sense kRegistersAvailable{0x01, 0x00, 0x1D};
constexpr Sense kAbortedCommand{0x0B, 0x00, 0x00};

/// Where the bytes of the LBA lie in their six-byte field, least significant first. CDB and sense data agree.
constexpr std::size_t kLbaByteOffsets[] = {1, 3, 5, 0, 2, 4};

std::uint64_t readLba(ByteView field)
{
    std::uint64_t lba = 0;
    for (std::size_t i = 0; i < std::size(kLbaByteOffsets); ++i)
        lba |= std::uint64_t{field[kLbaByteOffsets[i]]} << (8 * i);
    return lba;
}

void writeLba(ByteSpan field, std::uint64_t lba)
{
    for (std::size_t i = 0; i < std::size(kLbaByteOffsets); ++i)
        field[kLbaByteOffsets[i]] = static_cast<std::uint8_t>(lba >> (8 * i));
}

/// Descriptor-format sense data with one ATA Status Return descriptor.
Bytes registerReport(const AtaRequest& request, bool aborted)
{
    const Sense& sense = aborted ? kAbortedCommand : kRegistersAvailable;
    Bytes report{0x72, sense.key, sense.asc, sense.ascq, 0, 0, 0, 14, 0x09, 0x0C, 0x01};
    report.resize(22);
    report[11] = aborted ? kErrorAborted : 0;
    putBig(report, 12, 2, request.count);
    writeLba(ByteSpan(report).subspan(14), request.lba);
    report[21] = kStatusReady | (aborted ? kStatusError : 0);
    return report;
}

/// What the data phase of the CDB holds, if it announces one by its protocol.
std::optional<Direction> announcedDirection(ByteView cdb)
{
    switch (cdb[1] >> 1 & 0x0F) {
    case kProtocolPioIn:
    case kProtocolUdmaIn:
        return Direction::In;
    case kProtocolPioOut:
    case kProtocolUdmaOut:
        return Direction::Out;
    case kProtocolDma:
        return cdb[2] & kFromDevice ? Direction::In : Direction::Out;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> findTransferFault(ByteView cdb, Direction direction)
{
    // Without data, the protocol is not checked: some callers keep a data protocol for a command that has none.
    if (direction == Direction::None)
        return std::nullopt;
    if (announcedDirection(cdb) != direction || bool(cdb[2] & kFromDevice) != (direction == Direction::In))
        return "the protocol, T_DIR and the transfer disagree on the direction";
    return std::nullopt;
}

bool isAtaPassThrough(ByteView cdb)
{
    return cdb.size() == 16 && cdb[0] == kAtaPassThrough16;
}

AtaRequest unwrapAtaCommand(const Request& carrier, Device& drive, ByteView cdb)
{
    AtaRequest request{carrier, drive, static_cast<std::uint16_t>(getBig(cdb, 3, 2)),
                       static_cast<std::uint16_t>(getBig(cdb, 5, 2)), readLba(cdb.subspan(7))};
    request.opcode = cdb[14];
    return request;
}

Outcome wrapAtaOutcome(Outcome outcome, const AtaRequest& request, ByteView cdb)
{
    if (!outcome.isOk() || (cdb[2] & kCheckConditionWanted)) {
        outcome.scsiStatus = kScsiCheckCondition;
        outcome.sense = registerReport(request, !outcome.isOk());
    }
    return outcome;
}

} // namespace Sim
