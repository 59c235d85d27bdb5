// The reserved area of a data drive or a spare. It is made up from the model whenever it is read, so it is never stale.
#include "common/checksum.h"
#include "sim/devices/medium.h"

namespace Sim {
namespace {

constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kRead16 = 0x88;

constexpr std::size_t kChecksumAt = 4;
constexpr std::size_t kMagicAt = 8;
constexpr std::size_t kVersionAt = 16;
constexpr std::size_t kLengthAt = 24;
constexpr std::size_t kSerialAt = 0x1060;
constexpr std::size_t kRecordsAt = 0x4020;
constexpr std::size_t kRecordSize = 28;
constexpr std::size_t kUsedLength = kRecordsAt + 256 * kRecordSize;
constexpr std::uint16_t kVersion = 20;

Bytes reservedAreaOf(const Controller& controller, const Device& drive)
{
    Bytes area(kUsedLength);
    area[0] = drive.number;
    putBytes(area, kMagicAt, bytesOfText("VXKV_RIS"));
    putBig(area, kVersionAt, 2, kVersion);
    putBig(area, kLengthAt, 4, kUsedLength);
    putText(area, kSerialAt, 16, controller.serial, '\0');

    const std::size_t record = kRecordsAt + area[0] * kRecordSize;
    putText(area, record, 20, drive.serial, '\0');
    area[record + 21] = drive.box;
    area[record + 22] = drive.bay;

    putBig(area, kChecksumAt, 4, Common::crc32Of(Common::ByteView(area).rawText(kMagicAt)));
    return area;
}

std::uint64_t firstBlockOf(const ScsiRequest& request)
{
    return request.field(2, request.opcode == kRead10 ? 4 : 8);
}

bool readsReservedArea(const ScsiRequest& request)
{
    const Controller* controller = request.unit.controller;
    const Device& drive = *request.unit.device;
    return controller && firstBlockOf(request) >= drive.usableBlocks() &&
           (controller->isDataDrive(drive.number) || controller->isSpareDrive(drive.number));
}

Outcome readReservedArea(ScsiRequest& request)
{
    Device& drive = *request.unit.device;
    const std::uint64_t count = request.opcode == kRead10 ? request.field(7, 2) : request.field(10, 4);
    const Outcome outcome = Medium(drive).transfer(request, firstBlockOf(request), count);

    const std::size_t offset = (firstBlockOf(request) - drive.usableBlocks()) * drive.blockSize;
    if (outcome.isOk() && offset < kUsedLength) {
        const Bytes area = reservedAreaOf(*request.unit.controller, drive);
        putBytes(request.data, 0, ByteView(area).subspan(offset));
    }
    return outcome;
}

const ScsiCommands kCommands{
    {kRead10, Direction::In, readReservedArea, 0, readsReservedArea, kDisk},
    {kRead16, Direction::In, readReservedArea, 0, readsReservedArea, kDisk},
};

} // namespace
} // namespace Sim
