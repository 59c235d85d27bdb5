#include "os/transport/sg_io.h"

#include "common/debug_log.h"
#include "common/hex.h"
#include "os/ioctl/linux_records.h"
#include "os/log_masks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace Core::SysMod {
namespace {

constexpr std::uint32_t kShortestCissTimeoutMilliseconds = 30'000;

/// What the block layer gives an SG_IO request that names no timeout. We pass it ourselves, so that no record
/// leaves the choice to the driver and none can be mistaken for one that does.
constexpr std::uint32_t kDriverDefaultMilliseconds = 60'000;

/// A request of 0 seconds names no timeout: it must not become 1 ms, after which the kernel aborts the command and
/// resets the device, its link or its host. Any other is passed with a millisecond to spare, so never as 0.
std::uint32_t timeoutMilliseconds(const SCSIRequest& request)
{
    if (request.timeout == 0)
        return kDriverDefaultMilliseconds;
    const std::uint64_t milliseconds = std::uint64_t{request.timeout} * 1000 + 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, UINT32_MAX));
}

int transferDirection(Direction direction)
{
    switch (direction) {
    case Direction::In:
        return SG_DXFER_FROM_DEV;
    case Direction::Out:
        return SG_DXFER_TO_DEV;
    case Direction::InOut:
        return SG_DXFER_TO_FROM_DEV;
    default:
        return SG_DXFER_NONE;
    }
}

sg_io_hdr makeVersion3(const SCSIRequest& request)
{
    sg_io_hdr record{};
    record.interface_id = kSgVersion3Id;
    record.dxfer_direction = transferDirection(request.direction);
    record.cmd_len = static_cast<std::uint8_t>(request.cdb.size());
    record.cmdp = const_cast<std::uint8_t*>(request.cdb.data()); // The driver only reads it.
    record.mx_sb_len = static_cast<std::uint8_t>(request.sense.size());
    record.sbp = request.sense.data();
    record.dxfer_len = static_cast<unsigned>(request.buffer.size());
    record.dxferp = request.buffer.data();
    record.timeout = timeoutMilliseconds(request);
    return record;
}

sg_io_v4 makeVersion4(const SCSIRequest& request)
{
    const auto describe = [](std::span<const std::uint8_t> bytes, __u64& address, __u32& length) {
        address = reinterpret_cast<std::uintptr_t>(bytes.data());
        length = static_cast<__u32>(bytes.size());
    };

    sg_io_v4 record{};
    record.guard = kSgVersion4Guard;
    describe(request.cdb, record.request, record.request_len);
    describe(request.sense, record.response, record.max_response_len);
    if (readsData(request.direction))
        describe(request.buffer, record.din_xferp, record.din_xfer_len);
    if (writesData(request.direction))
        describe(request.buffer, record.dout_xferp, record.dout_xfer_len);
    record.timeout = timeoutMilliseconds(request);
    return record;
}

/// The bytes that did not move. A count below 0, of more than was asked, is kept as the mismatch it is.
std::uint32_t residueOf(int residual)
{
    return static_cast<std::uint32_t>(residual);
}

/// Of a transfer both ways, either side moved short is a transfer short.
std::uint32_t residueOf(const sg_io_v4& record, Direction direction)
{
    const int in = readsData(direction) ? record.din_resid : 0;
    const int out = writesData(direction) ? record.dout_resid : 0;
    return residueOf(in != 0 ? in : out);
}

/// A SCSI status of 0 beside a complaint of the host adapter is no answer of the device.
bool noteDelivery(SCSIRequest& request, Platform::Error error, std::uint32_t scsiStatus, std::uint32_t hostStatus)
{
    request.scsiStatus = static_cast<std::uint8_t>(scsiStatus);
    request.lowLevelStatus = error == 0 && scsiStatus == 0 && hostStatus != 0 ? EIO : error;
    return request.lowLevelStatus == 0;
}

bool sendVersion3(const NodeHandle& node, SCSIRequest& request)
{
    sg_io_hdr record = makeVersion3(request);
    const Platform::Error error = node.doIoctl(SG_IO, &record);
    if (noteDelivery(request, error, record.status, record.host_status))
        return true;
    Common::DebugLog::write(LogMask::kScsi, "SGIO host_status: 0x" + wordToHex(record.host_status));
    Common::DebugLog::write(LogMask::kScsi, "SGIO driver_status: 0x" + wordToHex(record.driver_status));
    return false;
}

bool sendVersion4(const NodeHandle& node, SCSIRequest& request)
{
    sg_io_v4 record = makeVersion4(request);
    const Platform::Error error = node.doIoctl(SG_IO, &record);
    if (noteDelivery(request, error, record.device_status, record.transport_status))
        return true;
    Common::DebugLog::write(LogMask::kScsi, "SGIO transport_status: 0x" + dwordToHex(record.transport_status));
    Common::DebugLog::write(LogMask::kScsi, "SGIO driver_status: 0x" + dwordToHex(record.driver_status));
    return false;
}

} // namespace

bool sendScsiGeneric(const NodeHandle& node, SCSIRequest& request)
{
    if (!node.isOpen()) {
        request.lowLevelStatus = node.lastError();
        return false;
    }
    return node.isBsg() ? sendVersion4(node, request) : sendVersion3(node, request);
}

bool sendCissOverBsg(const NodeHandle& node, SCSIRequest& request)
{
    sg_io_v4 record = makeVersion4(request);
    // As on the route through the CISS driver, whose range starts at 30 s: a request that names no timeout gets that.
    record.timeout = request.timeout == 0 ? kShortestCissTimeoutMilliseconds
                                          : std::max(record.timeout, kShortestCissTimeoutMilliseconds);
    request.lowLevelStatus = node.doIoctl(SG_IO, &record);
    if (request.lowLevelStatus != 0)
        return false;
    request.scsiStatus = static_cast<std::uint8_t>(record.device_status);
    request.commandStatus = static_cast<std::uint16_t>(record.transport_status);
    request.residualCount = residueOf(record, request.direction);
    return true;
}

} // namespace Core::SysMod
