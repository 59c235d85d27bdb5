#include "os/transport/aacraid.h"

#include "common/byte_view.h"
#include "common/debug_log.h"
#include "os/ioctl/aacraid_records.h"
#include "os/log_masks.h"
#include "os/transport/bmic_cdb.h"

#include <cerrno>
#include <cstring>

using Common::ByteView;
using Common::DebugLog;

namespace Core::SysMod {
namespace {

using namespace Aacraid;

constexpr std::size_t kLongestCdb = sizeof(Srb::cdb);

Srb makeSrb(const ScsiAddress& target, const SCSIRequest& request)
{
    Srb srb{};
    srb.channel = target.bus;
    srb.id = target.target;
    srb.lun = target.lun;
    srb.flags = (readsData(request.direction) ? kSrbDataIn : 0) | (writesData(request.direction) ? kSrbDataOut : 0);
    srb.cdbSize = static_cast<std::uint32_t>(request.cdb.size());
    Common::storeBytes(srb.cdb, 0, request.cdb);
    return srb;
}

Platform::Result<SrbReply> exchangeWithoutData(const NodeHandle& node, const Srb& srb)
{
    SrbWithoutData record{srb, {}};
    record.request.count = offsetof(SrbWithoutData, reply);
    const Platform::Error error = node.doIoctl(FSACTL_SEND_RAW_SRB, &record);
    return {record.reply, error};
}

Platform::Result<SrbReply> exchangeWithData(const NodeHandle& node, const Srb& srb, std::span<std::uint8_t> data)
{
    SrbWithData record{srb, 0, static_cast<std::uint32_t>(data.size()), {}};
    record.request.count = offsetof(SrbWithData, reply);
    record.request.scatterEntryCount = 1;
    const Platform::Error error = node.doIoctl(FSACTL_SEND_RAW_SRB, &record, offsetof(SrbWithData, dataAddress), data);
    return {record.reply, error};
}

void logIoctlFailure(Platform::Error error)
{
    if (error == ENOTTY)
        DebugLog::print(LogMask::kScsi, "ioctl FSACTL_SEND_RAW_SRB not implemented by driver");
    else
        DebugLog::print(LogMask::kScsi, "Failed ioctl:FSACTL_SEND_RAW_SRB, errno=%d:%s\n", error, std::strerror(error));
}

WrapperHeader makeWrapperHeader(std::uint8_t controlCode, std::size_t bufferSize)
{
    WrapperHeader header{};
    header.headerLength = sizeof header;
    header.timeout = Csmi::kTimeoutSeconds;
    header.controlCode = controlCode;
    header.length = static_cast<std::uint32_t>(bufferSize - sizeof header);
    return header;
}

/// The outcome of the vendor command that carries a wrapped buffer there and back.
struct Carriage {
    bool delivered;
    std::int32_t lowLevelStatus;
    std::uint8_t scsiStatus;
};

Carriage carry(const NodeHandle& node, const ScsiAddress& controller, std::uint8_t controlCode,
               std::span<std::uint8_t> buffer)
{
    const BmicCdb cdb = makeBmicCdb(Direction::InOut, kWrapperOpcode, 0, controlCode, buffer.size());
    std::uint8_t sense[32] = {};
    SCSIRequest carrier{.direction = Direction::InOut, .cdb = cdb, .buffer = buffer, .sense = sense};
    const bool delivered = sendAacRawSrb(node, controller, carrier);
    return {delivered, carrier.lowLevelStatus, carrier.scsiStatus};
}

std::uint32_t wrappedSspFlags(Direction direction)
{
    if (direction == Direction::None)
        return Csmi::kSspUnspecified;
    return (readsData(direction) ? Csmi::kSspRead : 0) | (writesData(direction) ? Csmi::kSspWrite : 0);
}

Common::Bytes wrapSsp(const LunAddress& lun, const SCSIRequest& request)
{
    Common::Bytes buffer(sizeof(WrappedSsp) + request.buffer.size() + kWrappedSspTrailer);
    WrappedSsp head{makeWrapperHeader(kControlSsp, buffer.size()), {}};
    head.body.lun = lun;
    head.body.cdbLength = static_cast<std::uint8_t>(request.cdb.size());
    Common::storeBytes(head.body.cdb, 0, request.cdb);
    head.body.flags = wrappedSspFlags(request.direction);
    head.body.dataLength = static_cast<std::uint32_t>(request.buffer.size());

    Common::storeBytes(buffer, 0, Common::bytesOf(head));
    if (writesData(request.direction))
        Common::storeBytes(buffer, sizeof head, request.buffer);
    return buffer;
}

void unwrapSsp(ByteView buffer, SCSIRequest& request)
{
    // The data area comes back whole, as the firmware left it in our zeroed buffer: this route hands the caller no
    // count, so what the firmware reports in it is not used.
    if (readsData(request.direction))
        buffer.sub(sizeof(WrappedSsp)).copyTo(request.buffer);

    const Csmi::SspBody answer = buffer.read<WrappedSsp>().body;

    if (answer.dataPresent == Csmi::kSenseDataPresent) {
        const std::size_t length = ByteView(answer.responseLength).be16(0); // 0: the firmware did not say.
        ByteView(answer.response).sub(0, length ? length : ByteView::kToEnd).copyTo(request.sense);
    }
}

WrappedSmp wrapSmp(const SMPRequest& request)
{
    WrappedSmp wrapped{makeWrapperHeader(kControlSmp, sizeof(WrappedSmp)), {}};
    wrapped.body.phyIdentifier = request.phyIdentifier;
    wrapped.body.portIdentifier = request.portIdentifier;
    wrapped.body.destination = request.destinationSASAddress;
    wrapped.body.requestLength = request.requestLength;
    wrapped.body.request = {request.frameType, request.function, request.requestByte2, request.requestByte3, {}};
    ByteView(request.buffer).sub(0, request.requestLength).copyTo(wrapped.body.request.bytes);
    return wrapped;
}

void unwrapSmp(const Csmi::SmpFrame& response, SMPRequest& request)
{
    request.frameType = response.frameType;
    request.function = response.function;
    request.functionResult = response.byte2;
    request.responseByte3 = response.byte3;
    ByteView(response.bytes).sub(0, request.responseLength).copyTo(request.buffer);
}

} // namespace

bool sendAacRawSrb(const NodeHandle& node, const ScsiAddress& target, SCSIRequest& request)
{
    const bool hasData = request.direction != Direction::None;
    if (request.cdb.size() > kLongestCdb || (hasData && request.buffer.empty()))
        return false;

    const Srb srb = makeSrb(target, request);
    const auto [reply, error] = hasData ? exchangeWithData(node, srb, request.buffer) : exchangeWithoutData(node, srb);
    request.lowLevelStatus = error;
    if (error != 0) {
        logIoctlFailure(error);
        return false;
    }
    if (reply.status != 0) {
        DebugLog::print(LogMask::kScsi, "SCSI command not sent, Firmware Status: %d\n", reply.status);
        return false;
    }

    request.scsiStatus = static_cast<std::uint8_t>(reply.scsiStatus);
    // A count above the buffer wraps round, and stays a mismatch.
    request.residualCount = hasData ? static_cast<std::uint32_t>(request.buffer.size() - reply.bytesTransferred) : 0;
    DebugLog::print(LogMask::kScsi, "SCSI Status: %d, SRB Status: %d\n", request.scsiStatus,
                    static_cast<std::uint8_t>(reply.srbStatus));
    ByteView(reply.sense).sub(0, reply.senseLength).copyTo(request.sense);
    return true;
}

bool sendAacCsmiSsp(const NodeHandle& node, const ScsiAddress& controller, const LunAddress& lun, SCSIRequest& request)
{
    if (request.cdb.size() > kLongestCdb)
        return false;

    Common::Bytes buffer = wrapSsp(lun, request);
    const Carriage carriage = carry(node, controller, kControlSsp, buffer);
    request.lowLevelStatus = carriage.lowLevelStatus;
    request.scsiStatus = carriage.scsiStatus;
    if (carriage.delivered)
        unwrapSsp(buffer, request);
    return carriage.delivered;
}

bool sendAacCsmiSmp(const NodeHandle& node, const ScsiAddress& controller, SMPRequest& request)
{
    WrappedSmp wrapped = wrapSmp(request);
    DebugLog::print(LogMask::kCsmiPayload, "CSMI Payload. Total Length: %d", static_cast<int>(sizeof wrapped));
    DebugLog::hexDump(LogMask::kCsmiPayload, Common::bytesOf(wrapped));

    // If the controller refuses the carrier, the response stays zero, which would read as "function accepted".
    const Carriage carriage = carry(node, controller, kControlSmp, Common::writableBytesOf(wrapped));
    if (!carriage.delivered || carriage.scsiStatus != 0)
        return false;
    unwrapSmp(wrapped.body.response, request);
    return true;
}

} // namespace Core::SysMod
