#include "sim/devices/firmware_download.h"

#include "sim/firmware/ata.h"
#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

const StoredState<Device, FirmwareDownload> kStored;

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kDownloadMicrocode = 0x92;
constexpr std::uint8_t kExtendedInquiryPage = 0x86;
constexpr unsigned kFlashable = kDisk | kTape | kSep | kExpander;

// Both command sets number these two modes alike.
constexpr std::uint8_t kDeferred = 0x0E;
constexpr std::uint8_t kActivate = 0x0F;

constexpr std::uint8_t kScsiModes[] = {0x01, 0x04, 0x05, 0x06, 0x07, kDeferred};
constexpr std::uint8_t kAtaModes[] = {0x03, 0x07, kDeferred};
constexpr std::size_t kAtaBlockSize = 512;

/// Chunks must come in order. Only a text of records may leave out the line end with which it begins.
Outcome receiveChunk(Device& device, std::uint8_t mode, ByteView knownModes, std::size_t offset, ByteView chunk)
{
    constexpr std::size_t kLongestLineEnd = 2;
    if (std::find(knownModes.begin(), knownModes.end(), mode) == knownModes.end())
        return rejected("unknown download mode", kInvalidFieldInCdb);

    auto& download = device.state<FirmwareDownload>();
    if (offset > kLongestLineEnd && offset != download.image.size())
        return rejected("the chunk does not follow the one before", kInvalidFieldInCdb);

    download.image.resize(offset);
    download.image.insert(download.image.end(), chunk.begin(), chunk.end());
    download.deferred = mode == kDeferred;
    return good();
}

Outcome activate(Device& device)
{
    if (!std::exchange(device.state<FirmwareDownload>().deferred, false))
        return failed(kCommandSequenceError, "no firmware waits for activation");
    return good();
}

void restart(Controller& controller, Device& device, std::uint64_t now)
{
    FirmwareDownload& download = device.state<FirmwareDownload>();
    if (device.kind == DeviceKind::Sep)
        download.restartEnds = now + kSepRestartMicroseconds;
    if (download.returnsWithNumber)
        device.fixedNumber = device.number = *download.returnsWithNumber;
    device.sasAddress = download.returnsWithAddress.value_or(device.sasAddress);
    if (download.neverReturns)
        controller.devices.erase(controller.devices.begin() + (&device - controller.devices.data()));
}

Outcome activateAndRestart(ScsiRequest& request)
{
    Outcome outcome = activate(*request.unit.device);
    if (outcome.isOk() && request.unit.controller)
        restart(*request.unit.controller, *request.unit.device, request.machine.elapsedMicroseconds);
    return outcome;
}

Outcome writeBuffer(ScsiRequest& request)
{
    if (request.field(6, 3) != request.data.size())
        return rejected("the length differs from the transfer", kInvalidFieldInCdb);
    return receiveChunk(*request.unit.device, request.cdb[1], kScsiModes, request.field(3, 3), request.data);
}

Outcome downloadMicrocode(AtaRequest& request)
{
    const std::size_t blocks = (request.lba & 0xFF) << 8 | (request.count & 0xFF);
    const std::size_t firstBlock = request.lba >> 8 & 0xFFFF;
    if (blocks * kAtaBlockSize != request.data.size())
        return rejected("the block count differs from the transfer", kInvalidFieldInCdb);
    return receiveChunk(request.drive, request.features, kAtaModes, firstBlock * kAtaBlockSize, request.data);
}

Outcome extendedInquiry(ScsiRequest& request)
{
    Bytes body(60);
    body[0] = request.unit.device->state<FirmwareDownload>().activation << 6;
    return answerVpdPage(request, body);
}

const ScsiCommands kScsiCommands{
    {kInquiry, Direction::In, extendedInquiry, 0, vpdPageIs<kExtendedInquiryPage>, kDisk},
    {kWriteBuffer, Direction::Out, writeBuffer, 0, nullptr, kFlashable},
    {kWriteBuffer, Direction::None, activateAndRestart, 0, cdbByteIs<1, kActivate>, kFlashable},
};

const AtaCommands kAtaCommands{
    {kDownloadMicrocode, Direction::Out, downloadMicrocode},
    {kDownloadMicrocode, Direction::None, [](AtaRequest& request) { return activate(request.drive); }, 0,
     [](const AtaRequest& request) { return request.features == kActivate; }},
};

} // namespace

bool isRestarting(const Device& device, const Machine& machine)
{
    const auto& restartEnds = device.state<FirmwareDownload>().restartEnds;
    return restartEnds && machine.elapsedMicroseconds < *restartEnds;
}

} // namespace Sim
