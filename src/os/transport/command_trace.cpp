#include "os/transport/command_trace.h"

#include "common/debug_log.h"
#include "common/hex.h"
#include "os/log_masks.h"

using Common::DebugLog;

namespace Core::SysMod {
namespace {

const char* directionText(Direction direction)
{
    switch (direction) {
    case Direction::In:
        return "In";
    case Direction::Out:
        return "Out";
    case Direction::InOut:
        return "InOut";
    case Direction::None:
        return "None";
    default:
        return "";
    }
}

const char* outcomeText(bool delivered)
{
    return delivered ? "OK" : "Failed";
}

} // namespace

bool isTraceEnabled()
{
    return DebugLog::isEnabled();
}

void traceBmicRequest(const BMICRequest& request)
{
    const bool inBlocks = request.blockCount != 0;
    DebugLog::print(LogMask::kBmic, "BMIC(%02X,%08X) Dir:%s,DBS:%s%zu", request.opcode, request.parameter,
                    directionText(request.direction), inBlocks ? "(Blocks)" : "",
                    inBlocks ? request.blockCount : request.buffer.size());
}

void traceBmicResult(const BMICRequest& request, bool delivered)
{
    DebugLog::print(LogMask::kBmic, "BMIC(%02X) Status:%s", request.opcode, outcomeText(delivered));
}

void traceScsiRequest(const SCSIRequest& request)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kScsi, "SCSI(%s)", bytesToHex(request.cdb).c_str());
}

void traceScsiResult(const SCSIRequest& request, bool delivered)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kScsi, "SCSI(%s) Status:%s,bStatus:%u,LLCode:0x%08X", bytesToHex(request.cdb).c_str(),
                        outcomeText(delivered), request.scsiStatus, request.lowLevelStatus);
}

void traceZcissRequest(const SCSIRequest& request)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kScsi, "SCSIPT(%s) Dir:%s,DBS:%zu,SBS:%zu", bytesToHex(request.cdb).c_str(),
                        directionText(request.direction), request.buffer.size(), request.sense.size());
}

void traceZcissResult(const SCSIRequest& request, bool delivered, int openError)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kScsi, "SCSIPT(%s) Status:%s,LLCode:0x%08X,DBS:%zu", bytesToHex(request.cdb).c_str(),
                        outcomeText(delivered), openError, request.buffer.size());
}

void traceCsmiRequest(const CsmiAddress& target, const SCSIRequest& request)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kCsmi, "CSMIPT(%s) Address:%02X,%s,Dir:%s,DBS:%zu,SBS:%zu",
                        bytesToHex(request.cdb).c_str(), target.phy, bytesToHex(target.sasAddress).c_str(),
                        directionText(request.direction), request.buffer.size(), request.sense.size());
}

void traceCsmiResult(const SCSIRequest& request, bool delivered)
{
    if (isTraceEnabled())
        DebugLog::print(LogMask::kCsmi, "CSMIPT(%s),Status:%s,DBS:%zu,bStatus:%u,LLCode:%08X",
                        bytesToHex(request.cdb).c_str(), outcomeText(delivered), request.buffer.size(),
                        request.scsiStatus, request.lowLevelStatus);
}

} // namespace Core::SysMod
