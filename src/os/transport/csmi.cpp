#include "os/transport/csmi.h"

#include "common/byte_view.h"
#include "common/debug_log.h"
#include "os/log_masks.h"
#include "os/transport/command_trace.h"

#include <algorithm>
#include <cerrno>

using Common::ByteView;
using Common::DebugLog;

namespace Core::SysMod {
namespace {

using namespace Csmi;

CsmiOutcome exchange(const NodeHandle& node, std::uint32_t request, std::span<std::uint8_t> buffer)
{
    auto header = ByteView(buffer).read<Header>();
    header.controllerNumber = node.csmiControllerNumber();
    header.length = static_cast<std::uint32_t>(buffer.size());
    header.timeout = kTimeoutSeconds;
    Common::storeBytes(buffer, 0, Common::bytesOf(header));

    const Platform::Error error = node.doIoctl(request, buffer.data());
    return {error, ByteView(buffer).read<Header>().returnCode};
}

template <typename Buffer>
std::optional<Buffer> getInformation(const NodeHandle& node, std::uint32_t request)
{
    Buffer buffer{};
    if (!exchange(node, request, Common::writableBytesOf(buffer)).delivered())
        return std::nullopt;
    return buffer;
}

std::uint32_t sspFlags(Direction direction)
{
    if (writesData(direction))
        return kSspWrite;
    if (readsData(direction))
        return kSspRead;
    return direction == Direction::None ? kSspUnspecified : 0;
}

Common::Bytes makeSspBuffer(const CsmiAddress& target, const SCSIRequest& request)
{
    SspBuffer head{};
    head.header.direction = writesData(request.direction) ? kHeaderDirectionWrite : 0;
    head.body.phyIdentifier = target.phy;
    head.body.portIdentifier = kAnyPort;
    head.body.destination = target.sasAddress;
    head.body.cdbLength = static_cast<std::uint8_t>(request.cdb.size());
    Common::storeBytes(head.body.cdb, 0, request.cdb);
    head.body.flags = sspFlags(request.direction);
    head.body.dataLength = static_cast<std::uint32_t>(request.buffer.size());

    Common::Bytes buffer(sizeof head + request.buffer.size());
    Common::storeBytes(buffer, 0, Common::bytesOf(head));
    if (writesData(request.direction))
        Common::storeBytes(buffer, sizeof head, request.buffer);
    return buffer;
}

bool sendSsp(const NodeHandle& node, const CsmiAddress& target, SCSIRequest& request)
{
    if (request.cdb.size() > sizeof(SspBody::cdb)) {
        request.lowLevelStatus = EINVAL;
        return false;
    }

    Common::Bytes buffer = makeSspBuffer(target, request);
    const CsmiOutcome outcome = csmiIoctl(node, kSspPassthrough, buffer);
    request.lowLevelStatus = outcome.lastError;
    if (!outcome.delivered())
        return false;

    const SspBody answer = ByteView(buffer).read<SspBuffer>().body;
    request.scsiStatus = answer.scsiStatus;
    if (!outcome.succeeded()) {
        DebugLog::print(LogMask::kCsmi, "CSMIPT Failed. Code 0x%08X", outcome.returnCode);
        return false;
    }

    request.buffer = request.buffer.first(std::min<std::size_t>(answer.bytesTransferred, request.buffer.size()));
    if (readsData(request.direction))
        ByteView(buffer).sub(sizeof(SspBuffer)).copyTo(request.buffer);
    DebugLog::print(LogMask::kCsmi, "BSSPStatus = 0x%02X", answer.sspStatus);
    if (answer.dataPresent == kSenseDataPresent)
        ByteView(answer.response).sub(0, ByteView(answer.responseLength).be16(0)).copyTo(request.sense);
    return true;
}

} // namespace

CsmiOutcome csmiIoctl(const NodeHandle& node, std::uint32_t request, std::span<std::uint8_t> buffer)
{
    DebugLog::print(LogMask::kCsmi, "CSMI(Opcode: 0x%08X) BS:%d", request, static_cast<int>(buffer.size()));
    if (!node.isOpen()) {
        DebugLog::print(LogMask::kCsmi, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", request, node.lastError());
        return {.lastError = node.lastError()};
    }

    const CsmiOutcome outcome = exchange(node, request, buffer);
    DebugLog::print(LogMask::kCsmi, "CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X", request,
                    outcome.delivered() ? "OK" : "Failed", outcome.returnCode, outcome.lastError);
    return outcome;
}

std::optional<DriverInfoBuffer> csmiGetDriverInfo(const NodeHandle& node)
{
    return getInformation<DriverInfoBuffer>(node, kGetDriverInfo);
}

std::optional<ControllerConfigBuffer> csmiGetControllerConfig(const NodeHandle& node)
{
    return getInformation<ControllerConfigBuffer>(node, kGetControllerConfig);
}

std::optional<ControllerStatusBuffer> csmiGetControllerStatus(const NodeHandle& node)
{
    return getInformation<ControllerStatusBuffer>(node, kGetControllerStatus);
}

bool csmiSspPassthrough(const NodeHandle& node, const CsmiAddress& target, SCSIRequest& request)
{
    traceCsmiRequest(target, request);
    const bool delivered = sendSsp(node, target, request);
    traceCsmiResult(request, delivered);
    return delivered;
}

bool csmiPauseResume(const NodeHandle& node, const CsmiAddress& target, bool pause)
{
    BackgroundActivityBuffer buffer{};
    buffer.target = target.sasAddress;
    const std::uint32_t request = pause ? kPauseBackgroundActivity : kResumeBackgroundActivity;
    return csmiIoctl(node, request, Common::writableBytesOf(buffer)).succeeded();
}

} // namespace Core::SysMod
