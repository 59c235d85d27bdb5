#include "os/transport/zciss.h"

#include "common/byte_view.h"
#include "os/ioctl/zciss_records.h"
#include "os/transport/command_trace.h"
#include "os/transport/sg_io.h"

#include <algorithm>
#include <cerrno>

namespace Core::SysMod {
namespace {

using namespace Zciss;

constexpr std::uint32_t kShortestTimeout = 30;
constexpr std::uint32_t kLongestTimeout = 600;
constexpr std::uint32_t kPiecesPerTransfer = 31;
constexpr std::uint32_t kAllocationGranule = 1024;

Zciss::Command makeCommand(const LunAddress& lun, const SCSIRequest& request, RequestType type, Transfer transfer)
{
    Zciss::Command command{};
    command.lunAddress = lun;
    command.cdbLength = static_cast<std::uint8_t>(request.cdb.size());
    command.type = type;
    command.attribute = kSimpleQueueing;
    command.transfer = transfer;
    command.timeout = static_cast<std::uint16_t>(std::clamp(request.timeout, kShortestTimeout, kLongestTimeout));
    Common::storeBytes(command.cdb, 0, request.cdb);
    return command;
}

Transfer dataTransfer(const SCSIRequest& request)
{
    if (request.buffer.empty())
        return Transfer::None;
    if (writesData(request.direction))
        return Transfer::Write;
    return readsData(request.direction) ? Transfer::Read : Transfer::None;
}

Transfer messageTransfer(Direction direction)
{
    if (direction == Direction::MessageIn)
        return Transfer::Read;
    return direction == Direction::MessageOut ? Transfer::Write : Transfer::None;
}

std::uint32_t allocationUnit(std::uint32_t dataSize)
{
    const std::uint32_t granules = (dataSize / kPiecesPerTransfer + kAllocationGranule - 1) / kAllocationGranule;
    return std::max(granules, 1U) * kAllocationGranule;
}

template <typename Record>
Platform::Error exchange(const NodeHandle& node, std::uint32_t number, Record record, Zciss::Command& answer,
                         std::span<std::uint8_t> data)
{
    const Platform::Error error = node.doIoctl(number, &record, offsetof(Record, dataAddress), data);
    answer = record.command;
    return error;
}

/// Takes the small record whenever the size of the data fits its 16 bits.
Platform::Error submit(const NodeHandle& node, Zciss::Command& command, std::span<std::uint8_t> data)
{
    if (command.cdbLength > command.cdb.size())
        return EINVAL;

    const auto size = static_cast<std::uint32_t>(data.size());
    if (size > UINT16_MAX)
        return exchange(node, ZCISS_BIG_PASSTHRU, BigPassthrough{command, allocationUnit(size), size, 0}, command,
                        data);
    return exchange(node, ZCISS_PASSTHRU, Passthrough{command, static_cast<std::uint16_t>(size), 0, 0}, command, data);
}

bool sendThroughDriver(const NodeHandle& node, const LunAddress& lun, SCSIRequest& request)
{
    Zciss::Command command = makeCommand(lun, request, RequestType::Command, dataTransfer(request));
    request.lowLevelStatus = submit(node, command, request.buffer);
    if (request.lowLevelStatus != 0)
        return false;

    request.scsiStatus = command.scsiStatus;
    request.commandStatus = command.commandStatus;
    request.residualCount = command.residualCount;
    Common::storeBytes(request.sense, 0, command.sense);
    return true;
}

} // namespace

bool zcissPassthrough(const NodeHandle& node, const LunAddress& lun, SCSIRequest& request)
{
    if (!node.isOpen()) {
        request.lowLevelStatus = node.lastError();
        return false;
    }

    traceZcissRequest(request);
    const bool delivered = node.isBsg() ? sendCissOverBsg(node, request) : sendThroughDriver(node, lun, request);
    traceZcissResult(request, delivered, node.lastError());
    return delivered;
}

bool zcissMessage(const NodeHandle& node, const LunAddress& lun, SCSIRequest& request)
{
    Zciss::Command command = makeCommand(lun, request, RequestType::Message, messageTransfer(request.direction));
    std::uint8_t placeholder[1] = {}; // The driver wants a buffer with every direction.
    request.scsiStatus = 0;
    request.lowLevelStatus = submit(node, command, placeholder);
    if (request.lowLevelStatus != 0)
        return false;
    request.commandStatus = command.commandStatus;
    return true;
}

bool isCommandDone(std::uint16_t commandStatus, std::uint8_t scsiStatus)
{
    return scsiStatus == 0 && (commandStatus == kCommandSuccess || commandStatus == kCommandDataUnderrun ||
                               commandStatus == kCommandDataOverrun);
}

} // namespace Core::SysMod
