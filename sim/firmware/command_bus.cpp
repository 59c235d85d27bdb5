#include "sim/firmware/command_bus.h"

#include "sim/firmware/ata_pass_through.h"
#include "sim/firmware/bmic.h"
#include "sim/firmware/nvme.h"
#include "sim/firmware/smp.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::uint8_t kBmicRead = 0x26;
constexpr std::uint8_t kBmicWrite = 0x27;
constexpr std::size_t kBmicCdbLength = 10;
constexpr std::size_t kLoggedSmpBytes = 12;

/// No command of the simulated devices completes sooner; a host that allows less sees every command time out.
constexpr std::uint32_t kQuickestCommandMilliseconds = 1000;

/// 0 asks for the driver's default, or comes from a record that has no timeout.
bool runsOutOfTime(std::uint32_t timeoutMilliseconds)
{
    return timeoutMilliseconds != 0 && timeoutMilliseconds < kQuickestCommandMilliseconds;
}

std::uint8_t opcodeOf(ByteView cdb)
{
    return cdb.empty() ? 0 : cdb[0];
}

bool isBmic(const Unit& unit, ByteView cdb)
{
    return unit.target() == kController && cdb.size() >= kBmicCdbLength &&
           (cdb[0] == kBmicRead || cdb[0] == kBmicWrite);
}

bool isAta(const Unit& unit, ByteView cdb)
{
    return unit.device && unit.device->isSata() && isAtaPassThrough(cdb);
}

template <typename ProtocolRequest>
Outcome serveFromTable(ProtocolRequest& request)
{
    return CommandTable<ProtocolRequest>::execute(request);
}

Outcome serveFromTable(BmicRequest& request)
{
    if ((request.cdb[0] == kBmicRead) != (request.direction == Direction::In))
        return rejected("the CDB and the transfer disagree on the direction", kInvalidFieldInCdb);
    return BmicCommands::execute(request);
}

/// What a data-in buffer held before the command. A driver delivers only the bytes that the device transferred, so
/// whatever the device model or an injection wrote past the answer is put back as the caller left it: a short or cut
/// answer shows as it would on a real machine.
class CallersBytes {
public:
    explicit CallersBytes(const Request& request)
    {
        if (request.direction == Direction::In)
            m_before.assign(request.data.begin(), request.data.end());
    }

    void restorePastAnswer(const Request& request) const
    {
        if (m_before.empty())
            return;
        const auto answered = static_cast<std::ptrdiff_t>(std::min(request.answered, m_before.size()));
        std::copy(m_before.begin() + answered, m_before.end(), request.data.begin() + answered);
    }

private:
    Bytes m_before;
};

} // namespace

Transfer::Transfer(Direction way, ByteSpan buffer)
{
    if (way != Direction::None && !buffer.empty()) {
        direction = way;
        data = buffer;
    }
}

template <typename ProtocolRequest>
Completion CommandBus::dispatch(Protocol protocol, const Unit& unit, ProtocolRequest request, ByteView cdb)
{
    const bool writes = CommandTable<ProtocolRequest>::changesDevice(request);
    return run(recordOf(protocol, unit, request, cdb, writes), request, [&] { return serveFromTable(request); });
}

Completion CommandBus::scsi(const Unit& unit, ByteView cdb, Transfer transfer)
{
    if (isBmic(unit, cdb))
        return dispatch(Protocol::Bmic, unit, BmicRequest{requestFor(unit, cdb[6], transfer), *unit.controller, cdb},
                        cdb);
    if (isAta(unit, cdb))
        return ata(unit, cdb, transfer);

    ScsiRequest request{requestFor(unit, opcodeOf(cdb), transfer), unit};
    putBytes(request.cdb, 0, cdb);
    return dispatch(Protocol::Scsi, unit, request, cdb);
}

Completion CommandBus::scsiToNobody(Adapter& adapter, ByteView cdb, Transfer transfer)
{
    const Unit unit{&adapter};
    Request request = requestFor(unit, opcodeOf(cdb), transfer);
    return run(recordOf(Protocol::Scsi, unit, request, cdb, transfer.direction == Direction::Out), request,
               [] { return rejected("nothing has this address", kNoSuchUnit); });
}

Completion CommandBus::ata(const Unit& unit, ByteView cdb, Transfer transfer)
{
    AtaRequest request = unwrapAtaCommand(requestFor(unit, cdb[0], transfer), *unit.device, cdb);
    return run(recordOf(Protocol::Ata, unit, request, cdb, AtaCommands::changesDevice(request)), request, [&] {
        if (const auto fault = findTransferFault(cdb, request.direction))
            return rejected(*fault, kInvalidFieldInCdb);
        return wrapAtaOutcome(AtaCommands::execute(request), request, cdb);
    });
}

Completion CommandBus::smp(Adapter& adapter, Device& expander, ByteView frame, ByteSpan response)
{
    const Unit unit{.adapter = &adapter, .device = &expander};
    const SmpRequest request{requestFor(unit, frame[1], {Direction::In, response}), adapter, expander, frame};
    return dispatch(Protocol::Smp, unit, request, frame.first(kLoggedSmpBytes));
}

Completion CommandBus::nvme(const Unit& unit, std::uint8_t opcode, std::uint32_t namespaceId, std::uint32_t dword10,
                            Transfer transfer)
{
    return dispatch(Protocol::Nvme, unit,
                    NvmeRequest{requestFor(unit, opcode, transfer), *unit.device, namespaceId, dword10}, {});
}

Outcome CommandBus::driverCommand(const Unit& unit, Protocol protocol, std::uint8_t opcode, Effect effect,
                                  Transfer answer, const std::function<Outcome()>& serve)
{
    Request request = requestFor(unit, opcode, answer);
    const auto fill = [&] {
        Outcome outcome = serve();
        if (outcome.isOk() && request.direction == Direction::In)
            request.answered = request.data.size();
        return outcome;
    };
    return run(recordOf(protocol, unit, request, {}, effect == Effect::Writes), request, fill).outcome;
}

Outcome CommandBus::driverAnswer(const Unit& unit, Protocol protocol, std::uint8_t opcode, ByteSpan answer,
                                 const std::function<void()>& describe)
{
    return driverCommand(unit, protocol, opcode, Effect::Reads, {Direction::In, answer}, [&] {
        describe();
        return good();
    });
}

Request CommandBus::requestFor(const Unit& unit, std::uint8_t opcode, Transfer transfer)
{
    return {m_machine, unit.target(), opcode, transfer.direction, transfer.data};
}

CommandRecord CommandBus::recordOf(Protocol protocol, const Unit& unit, const Request& request, ByteView cdb,
                                   bool writes)
{
    const ByteView sent = request.direction == Direction::Out ? request.data : ByteView{};
    return {.number = ++m_commandCount,
            .protocol = protocol,
            .opcode = request.opcode,
            .changesDevice = writes,
            .slot = unit.adapter->slot,
            .target = request.target,
            .unit = unit.device   ? unit.device->number
                    : unit.volume ? unit.volume->number
                                  : 0,
            .ioctlRequest = m_ioctlRequest,
            .timeoutMilliseconds = m_timeoutMilliseconds,
            .cdb = {cdb.begin(), cdb.end()},
            .direction = request.direction,
            .length = request.data.size(),
            .sent = {sent.begin(), sent.end()},
            .elapsedMicroseconds = m_machine.elapsedMicroseconds};
}

Completion CommandBus::run(CommandRecord record, Request& request, const std::function<Outcome()>& serve)
{
    if (const std::uint32_t allowed = record.timeoutMilliseconds; runsOutOfTime(allowed))
        return finish(std::move(record), request, timedOut(allowed));

    const CallersBytes callers(request);
    std::vector<const Injection*> due;
    for (ArmedInjection& injection : m_injections) {
        if (injection.filter.matches(record) && injection.occurrence.includes(++injection.matched))
            due.push_back(&injection);
    }

    const auto preempting =
        std::find_if(due.begin(), due.end(), [](const Injection* one) { return one->instead.has_value(); });
    Outcome outcome = preempting == due.end() ? serve() : *(*preempting)->instead;
    for (const Injection* injection : due) {
        if (injection->afterwards)
            injection->afterwards(request, outcome);
    }
    callers.restorePastAnswer(request);
    return finish(std::move(record), request, std::move(outcome));
}

Completion CommandBus::finish(CommandRecord record, const Request& request, Outcome outcome)
{
    record.verdict = outcome.verdict;
    record.reason = outcome.reason;
    if (m_keepsLog)
        m_observer(m_log.emplace_back(std::move(record)));
    else
        m_observer(record);

    const bool tookData = request.direction == Direction::Out && outcome.isOk();
    const std::size_t transferred = outcome.transferred.value_or(tookData ? request.data.size() : request.answered);
    return {std::move(outcome), transferred};
}

} // namespace Sim
