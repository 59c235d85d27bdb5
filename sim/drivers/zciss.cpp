#include "os/ioctl/zciss_records.h"
#include "sim/devices/lun_address.h"
#include "sim/drivers/ioctl_call.h"

#include <cerrno>

namespace Sim {
namespace {

namespace Zciss = Core::SysMod::Zciss;

constexpr std::uint16_t kCommandTargetStatus = 1;
constexpr std::uint16_t kCommandTimedOut = 0x0B;
constexpr std::uint64_t kMostPieces = 32;

// The numbers of the queries on the bus. The driver's own request numbers are not published.
constexpr std::uint8_t kPciInfoQuery = 1;
constexpr std::uint8_t kLunInfoQuery = 2;

/// The caller sees the answer that `describe` fills only if the query did well.
template <typename Answer, typename Describe>
Platform::Result<Answer> answerQuery(CommandBus& bus, const Unit& unit, std::uint8_t query, Describe describe)
{
    Answer answer{};
    const Outcome outcome =
        bus.driverAnswer(unit, Protocol::CissQuery, query, Common::writableBytesOf(answer), [&] { describe(answer); });
    if (!outcome.isOk())
        return {.error = ioctlErrorOf(outcome)};
    return {answer};
}

Direction directionOf(const Zciss::Command& command)
{
    if (command.transfer == Zciss::Transfer::None)
        return Direction::None;
    return command.transfer == Zciss::Transfer::Read ? Direction::In : Direction::Out;
}

std::uint16_t commandStatusOf(const Outcome& outcome)
{
    if (outcome.hostStatus == kHostTimedOut)
        return kCommandTimedOut;
    return outcome.scsiStatus == kScsiGood ? Zciss::kCommandSuccess : kCommandTargetStatus;
}

Completion deliver(const IoctlCall& call, Controller& controller, const Zciss::Command& command)
{
    const ByteView cdb = ByteView(command.cdb).first(command.cdbLength);
    if (command.type == Zciss::RequestType::Message) {
        const Unit itself{&controller, &controller};
        return {call.bus.driverCommand(itself, Protocol::CissMessage, command.cdb[0], Effect::Reads, {}, good)};
    }

    const Transfer transfer(directionOf(command), call.data);
    call.bus.allowSeconds(command.timeout);
    const std::optional<Unit> unit = findUnit(controller, command.lunAddress);
    return unit ? call.bus.scsi(*unit, cdb, transfer) : call.bus.scsiToNobody(controller, cdb, transfer);
}

IoctlResult passThrough(const IoctlCall& call, Controller& controller, Zciss::Command& command, std::size_t dataSize)
{
    if (dataSize != call.data.size() || command.cdbLength > command.cdb.size())
        return IoctlResult::failure(EINVAL);

    const auto [outcome, transferred] = deliver(call, controller, command);
    command.scsiStatus = outcome.scsiStatus;
    command.commandStatus = outcome.commandStatus.value_or(commandStatusOf(outcome));
    command.residualCount = static_cast<std::uint32_t>(dataSize - transferred);
    command.senseLength = static_cast<std::uint8_t>(outcome.reportedSenseLength(command.sense.size()));
    command.sense = {};
    putBytes(command.sense, 0, outcome.sense);
    return resultOf(outcome);
}

} // namespace

IoctlResult zcissIoctl(const IoctlCall& call, Controller& controller)
{
    if (call.request == Zciss::ZCISS_PASSTHRU) {
        auto& record = call.record<Zciss::Passthrough>();
        return passThrough(call, controller, record.command, record.dataSize);
    }
    if (call.request == Zciss::ZCISS_BIG_PASSTHRU) {
        auto& record = call.record<Zciss::BigPassthrough>();
        if (record.dataSize > record.allocationUnit * kMostPieces)
            return IoctlResult::failure(EINVAL);
        return passThrough(call, controller, record.command, record.dataSize);
    }
    return IoctlResult::failure(ENOTTY);
}

Platform::Result<Platform::ZcissPciInfo> zcissPciQuery(CommandBus& bus, const Unit& unit)
{
    const Unit controller{unit.adapter, unit.controller};
    return answerQuery<Platform::ZcissPciInfo>(
        bus, controller, kPciInfoQuery, [&](Platform::ZcissPciInfo& answer) { answer.bus = unit.controller->pciBus; });
}

Platform::Result<Platform::ZcissLunInfo> zcissLunQuery(CommandBus& bus, const Unit& unit)
{
    return answerQuery<Platform::ZcissLunInfo>(bus, unit, kLunInfoQuery, [&](Platform::ZcissLunInfo& answer) {
        answer.openCount = unit.volume->host.isInUse() ? 2U : 1U;
    });
}

} // namespace Sim
