#include "os/ioctl/aacraid_records.h"
#include "sim/devices/lun_address.h"
#include "sim/drivers/ioctl_call.h"
#include "sim/drivers/sas_pass_through.h"

#include <cerrno>
#include <functional>

namespace Sim {
namespace {

namespace Aacraid = Core::SysMod::Aacraid;

/// The controller answers as target 0, LUN 0 of this bus.
constexpr std::uint16_t kVirtualBus = 3;

constexpr std::uint32_t kSrbSuccess = 0x01;
constexpr std::uint32_t kSrbError = 0x04;
constexpr std::uint32_t kBothWays = Aacraid::kSrbDataIn | Aacraid::kSrbDataOut;
constexpr Aacraid::RevisionCheck kDriverVersion{.version = 0x01000000, .build = 0};

// The numbers of the adapter's own answers on the bus; the FIB commands are too wide for an opcode.
constexpr std::uint8_t kAdapterInfoQuery = 1;
constexpr std::uint8_t kSupplementaryInfoQuery = 2;
constexpr std::uint8_t kRevisionQuery = 3;

/// Serves a request that the driver or the firmware answers by itself, with `answer`, the part of the record that
/// `describe` fills, as the answer on the bus.
IoctlResult answerQuery(const IoctlCall& call, Controller& controller, std::uint8_t query, ByteSpan answer,
                        const std::function<void()>& describe)
{
    const Outcome outcome =
        call.bus.driverAnswer({&controller, &controller}, Protocol::AacraidQuery, query, answer, describe);
    return outcome.isOk() ? IoctlResult{} : IoctlResult::failure(ioctlErrorOf(outcome));
}

/// The answer is the data area, after the header that asks.
IoctlResult answerFib(const IoctlCall& call, Controller& controller)
{
    Aacraid::Fib& fib = call.record<Aacraid::Fib>();
    const ByteSpan data = Common::writableBytesOf(fib).subspan(sizeof fib.header);
    if (fib.header.command == Aacraid::kRequestAdapterInfo)
        return answerQuery(call, controller, kAdapterInfoQuery, data,
                           [&] { fib.options = Aacraid::kOptionSupplementaryInfo; });
    if (fib.header.command == Aacraid::kRequestSupplementaryInfo)
        return answerQuery(call, controller, kSupplementaryInfoQuery, data, [&] { fib.virtualBus = kVirtualBus; });
    return IoctlResult::failure(EINVAL);
}

IoctlResult checkRevision(const IoctlCall& call, Controller& controller)
{
    auto& revision = call.record<Aacraid::RevisionCheck>();
    return answerQuery(call, controller, kRevisionQuery, Common::writableBytesOf(revision),
                       [&] { revision = kDriverVersion; });
}

Outcome unwrapSsp(const IoctlCall& call, Controller& controller)
{
    auto wrapped = recordFrom<Aacraid::WrappedSsp>(call.data);
    if (call.data.size() < sizeof wrapped + wrapped.body.dataLength)
        return undelivered(EINVAL);
    Outcome outcome = passThroughSsp(call.bus, controller, findUnit(controller, wrapped.body.lun), wrapped.body,
                                     call.data.subspan(sizeof wrapped, wrapped.body.dataLength));
    putBytes(call.data, 0, bytesOfRecord(wrapped));
    return outcome;
}

Outcome unwrapSmp(const IoctlCall& call, Controller& controller)
{
    auto wrapped = recordFrom<Aacraid::WrappedSmp>(call.data);
    if (call.data.size() < sizeof wrapped)
        return undelivered(EINVAL);
    Outcome outcome = passThroughSmp(call.bus, controller, wrapped.body);
    putBytes(call.data, 0, bytesOfRecord(wrapped));
    return outcome;
}

/// What is wrong with the way the vendor CDB and the header of its buffer describe the buffer, if anything.
std::optional<std::string> findWrapperFault(const Aacraid::Srb& srb, ByteView buffer)
{
    if (getBig(srb.cdb, 7, 2) != (buffer.size() & 0xFFFF))
        return "the CDB and the transfer disagree on the size of the buffer";
    const auto header = recordFrom<Aacraid::WrapperHeader>(buffer);
    if (buffer.size() < sizeof header || header.headerLength != sizeof header ||
        header.length != buffer.size() - sizeof header || header.controlCode != srb.cdb[5])
        return "the header of the buffer does not describe it";
    return std::nullopt;
}

Completion deliver(const IoctlCall& call, Controller& controller, const Aacraid::Srb& srb)
{
    if (srb.flags == kBothWays && srb.cdb[6] == Aacraid::kWrapperOpcode) {
        if (const auto fault = findWrapperFault(srb, call.data))
            return {call.bus.driverCommand({&controller, &controller}, Protocol::Scsi, srb.cdb[0], Effect::Reads, {},
                                           [&] { return rejected(*fault, kInvalidFieldInCdb); })};
        const bool isSmp = srb.cdb[5] == Aacraid::kControlSmp;
        return {isSmp ? unwrapSmp(call, controller) : unwrapSsp(call, controller), call.data.size()};
    }

    const ByteView cdb = ByteView(srb.cdb).first(srb.cdbSize);
    const Direction direction = srb.flags & Aacraid::kSrbDataOut  ? Direction::Out
                                : srb.flags & Aacraid::kSrbDataIn ? Direction::In
                                                                  : Direction::None;
    if (srb.channel != kVirtualBus || srb.id != 0 || srb.lun != 0)
        return call.bus.scsiToNobody(controller, cdb, {direction, call.data});
    return call.bus.scsi({&controller, &controller}, cdb, {direction, call.data});
}

IoctlResult answerSrb(const IoctlCall& call, Controller& controller, const Aacraid::Srb& srb, Aacraid::SrbReply& reply)
{
    if (srb.cdbSize > srb.cdb.size())
        return IoctlResult::failure(EINVAL);

    call.bus.allowSeconds(srb.timeout);
    const auto [outcome, transferred] = deliver(call, controller, srb);
    reply = {.status = outcome.hostStatus,
             .srbStatus = outcome.scsiStatus == kScsiGood ? kSrbSuccess : kSrbError,
             .scsiStatus = outcome.scsiStatus,
             .bytesTransferred = static_cast<std::uint32_t>(transferred),
             .senseLength = static_cast<std::uint32_t>(outcome.reportedSenseLength(reply.sense.size()))};
    putBytes(reply.sense, 0, outcome.sense);
    return resultOf(outcome);
}

IoctlResult sendRawSrb(const IoctlCall& call, Controller& controller)
{
    const std::uint32_t size = call.record<Aacraid::Srb>().count;
    if (size == offsetof(Aacraid::SrbWithoutData, reply) && call.data.empty()) {
        auto& record = call.record<Aacraid::SrbWithoutData>();
        return answerSrb(call, controller, record.request, record.reply);
    }
    if (size == offsetof(Aacraid::SrbWithData, reply)) {
        auto& record = call.record<Aacraid::SrbWithData>();
        if (record.dataLength == call.data.size())
            return answerSrb(call, controller, record.request, record.reply);
    }
    return IoctlResult::failure(EINVAL);
}

} // namespace

IoctlResult aacraidIoctl(const IoctlCall& call, Controller& controller)
{
    switch (call.request) {
    case Aacraid::FSACTL_SENDFIB:
        return answerFib(call, controller);
    case Aacraid::FSACTL_SEND_RAW_SRB:
        return sendRawSrb(call, controller);
    case Aacraid::FSACTL_MINIPORT_REV_CHECK:
        return checkRevision(call, controller);
    default:
        return IoctlResult::failure(ENOTTY);
    }
}

} // namespace Sim
