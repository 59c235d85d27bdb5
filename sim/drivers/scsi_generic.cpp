#include "os/ioctl/linux_records.h"
#include "sim/devices/ata_identity.h"
#include "sim/devices/medium.h"
#include "sim/drivers/ioctl_call.h"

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

/// Yields the length of sense data to report: how much of it had room.
std::size_t copySense(ByteSpan buffer, const Outcome& outcome)
{
    putBytes(buffer, 0, outcome.sense);
    return outcome.reportedSenseLength(buffer.size());
}

Direction directionOf(const sg_io_hdr& header)
{
    if (header.dxfer_direction == SG_DXFER_NONE)
        return Direction::None;
    return header.dxfer_direction == SG_DXFER_TO_DEV ? Direction::Out : Direction::In;
}

/// The block layer answers by itself, in the record of the ioctl, which travels as the answer on the bus.
template <typename Describe>
IoctlResult answerBlockQuery(const IoctlCall& call, const Unit& unit, ByteSpan answer, Describe describe)
{
    const auto query = static_cast<std::uint8_t>(call.request);
    const Outcome outcome = call.bus.driverAnswer(unit, Protocol::BlockQuery, query, answer, describe);
    if (!outcome.isOk())
        return IoctlResult::failure(ioctlErrorOf(outcome));
    return {};
}

IoctlResult getGeometry(const IoctlCall& call, const Unit& unit)
{
    auto& geometry = call.record<hd_geometry>();
    return answerBlockQuery(call, unit, Common::writableBytesOf(geometry), [&] {
        const Medium medium = Medium::of(unit);
        geometry = {.heads = LogicalDrive::kHeads,
                    .sectors = static_cast<unsigned char>(medium.sectorsPerTrack),
                    .cylinders = static_cast<unsigned short>(medium.cylinders())};
    });
}

IoctlResult getAtaIdentity(const IoctlCall& call, const Unit& unit)
{
    const ByteSpan identity = bufferAt(call.argument, kAtaIdentitySize);
    return answerBlockQuery(call, unit, identity,
                            [&] { putBytes(identity, 0, ataIdentityOf(*unit.device, AtaTextOrder::Readable)); });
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
        return getGeometry(call, unit);
    if (call.request == HDIO_GET_IDENTITY && unit.device && unit.device->isSata())
        return getAtaIdentity(call, unit);
    return scsiGenericIoctl(call, unit);
}

} // namespace Sim
