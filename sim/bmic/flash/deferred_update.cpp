// The packages of drive firmware that the controller keeps for the next start.
#include "commands/payloads/firmware_update.h"
#include "common/checksum.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/flash/state.h"

namespace Sim {
namespace {

constexpr std::uint32_t kUpdateAtNextStart = 2;

bool hasChecksum(Common::ByteView package, std::size_t offset, std::size_t size, std::uint32_t expected)
{
    return package.has(offset, size) && Common::crc32Of(package.rawText(offset, size)) == expected;
}

bool isIntact(Common::ByteView package)
{
    constexpr std::size_t kAfterChecksum = offsetof(DDFF_HEADER, dwStatusOffset);

    const auto header = package.read<DDFF_HEADER>();
    return package.rawText(0, 4) == "rBlC" &&
           hasChecksum(package, kAfterChecksum, sizeof header - kAfterChecksum, header.dwCRC) &&
           hasChecksum(package, header.dwStatusOffset, header.dwStatusSize, header.dwStatusCRC) &&
           hasChecksum(package, header.dwRequestOffset, header.dwRequestSize, header.dwRequestCRC) &&
           hasChecksum(package, header.dwDataOffset, header.dwDataSize, header.dwDataCRC);
}

/// A first segment displaces the drive's earlier update.
Outcome receiveSegment(BmicRequest& request)
{
    Device* drive = request.physicalDrive();
    if (!drive)
        return noSuchDevice();

    const unsigned count = request.cdb[3];
    const unsigned number = request.cdb[4];
    auto& update = drive->state<DeferredUpdate>();
    if (number == 1 && count != 0)
        update = {};
    return update.package.receive(number, count, request.data);
}

Outcome queueUpdate(BmicRequest& request)
{
    Device* drive = request.physicalDrive();
    if (!drive)
        return noSuchDevice();
    if (getLittle(request.data, 0, sizeof kUpdateAtNextStart) != kUpdateAtNextStart)
        return rejected("no such state of an update");

    auto& update = drive->state<DeferredUpdate>();
    if (!update.package.isComplete())
        return rejected("segments are missing", kCommandSequenceError);
    if (!isIntact(update.package.bytes))
        return rejected("the package is damaged");
    update.queued = true;
    return good();
}

Outcome senseUpdate(BmicRequest& request)
{
    const Device* drive = request.physicalDrive();
    if (!drive)
        return noSuchDevice();

    const Common::ByteView package(drive->state<DeferredUpdate>().package.bytes);
    return request.answerWith(package.read<SENSE_DEFERRED_UPDATE_STATUS>(sizeof(DDFF_HEADER)));
}

const BmicCommands kCommands{
    {0x27, Direction::In, senseUpdate},
    {0x36, Direction::Out, receiveSegment, sizeof(TARSEL_DDFF_CHUNK)},
    {0x37, Direction::Out, queueUpdate, sizeof kUpdateAtNextStart},
};

} // namespace
} // namespace Sim
