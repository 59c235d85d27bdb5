#include "os/ioctl/linux_records.h"
#include "sim/devices/ata_identity.h"
#include "sim/devices/medium.h"
#include "sim/drivers/ioctl_call.h"

#include <algorithm>
#include <cerrno>

namespace Sim {
namespace {

constexpr std::size_t kLongestCdb = 16;
constexpr std::size_t kAtaIdentitySize = 512;

ByteSpan bufferAt(std::uint64_t address, std::size_t size)
{
    return address ? ByteSpan(reinterpret_cast<std::uint8_t*>(address), size) : ByteSpan{};
}

ByteSpan bufferAt(void* address, std::size_t size)
{
    return bufferAt(reinterpret_cast<std::uintptr_t>(address), size);
}

/// Yields how much of the sense data had room.
std::size_t copySense(ByteSpan buffer, const Outcome& outcome)
{
    putBytes(buffer, 0, outcome.sense);
    return std::min(buffer.size(), outcome.sense.size());
}

Direction directionOf(const sg_io_hdr& header)
{
    if (header.dxfer_direction == SG_DXFER_NONE)
        return Direction::None;
    return header.dxfer_direction == SG_DXFER_TO_DEV ? Direction::Out : Direction::In;
}

IoctlResult getGeometry(hd_geometry& geometry, const Medium& medium)
{
    geometry = {.heads = LogicalDrive::kHeads,
                .sectors = static_cast<unsigned char>(medium.sectorsPerTrack),
                .cylinders = static_cast<unsigned short>(medium.cylinders())};
    return {};
}

} // namespace

IoctlResult scsiGenericIoctl(const IoctlCall& call, const Unit& unit)
{
    if (call.request != SG_IO)
        return IoctlResult::failure(ENOTTY);
    auto& header = call.record<sg_io_hdr>();
    if (header.interface_id != Core::SysMod::kSgVersion3Id || header.cmd_len > kLongestCdb)
        return IoctlResult::failure(EINVAL);

    const Transfer transfer(directionOf(header), bufferAt(header.dxferp, header.dxfer_len));
    call.bus.allowTime(header.timeout);
    const auto [outcome, transferred] = call.bus.scsi(unit, bufferAt(header.cmdp, header.cmd_len), transfer);
    header.status = outcome.scsiStatus;
    header.host_status = outcome.hostStatus;
    header.resid = static_cast<int>(transfer.data.size() - transferred);
    header.sb_len_wr = static_cast<unsigned char>(copySense(bufferAt(header.sbp, header.mx_sb_len), outcome));
    return resultOf(outcome);
}

IoctlResult blockScsiGenericIoctl(const IoctlCall& call, const Unit& unit)
{
    if (call.request != SG_IO)
        return IoctlResult::failure(ENOTTY);
    auto& header = call.record<sg_io_v4>();
    if (header.guard != Core::SysMod::kSgVersion4Guard || header.request_len > kLongestCdb)
        return IoctlResult::failure(EINVAL);

    const Transfer transfer = header.dout_xfer_len != 0
                                  ? Transfer(Direction::Out, bufferAt(header.dout_xferp, header.dout_xfer_len))
                                  : Transfer(Direction::In, bufferAt(header.din_xferp, header.din_xfer_len));
    call.bus.allowTime(header.timeout);
    const Outcome outcome = call.bus.scsi(unit, bufferAt(header.request, header.request_len), transfer).outcome;
    header.device_status = outcome.scsiStatus;
    header.transport_status = outcome.commandStatus.value_or(outcome.hostStatus);
    header.response_len = copySense(bufferAt(header.response, header.max_response_len), outcome);
    return resultOf(outcome);
}

IoctlResult diskIoctl(const IoctlCall& call, const Unit& unit)
{
    if (call.request == HDIO_GETGEO)
        return getGeometry(call.record<hd_geometry>(), Medium::of(unit));
    if (call.request == HDIO_GET_IDENTITY && unit.device && unit.device->isSata()) {
        putBytes(bufferAt(call.argument, kAtaIdentitySize), 0, ataIdentityOf(*unit.device, AtaTextOrder::Readable));
        return {};
    }
    return scsiGenericIoctl(call, unit);
}

} // namespace Sim
