#pragma once

#include "sim/firmware/injection.h"
#include "sim/firmware/scsi.h"

#include <algorithm>
#include <cstdint>

namespace Sim {

/// The data phase of a command, as a driver found it in its record.
struct Transfer {
    Transfer() = default;
    Transfer(Direction way, ByteSpan buffer);

    Direction direction = Direction::None;
    ByteSpan data;
};

struct Completion {
    Outcome outcome;
    std::size_t transferred = 0; ///< As the driver reports it: only an injection takes it beyond the transfer.
};

/// Where the drivers hand in device commands. It numbers and logs each, plays the injected faults on it, and passes it
/// to the table of its protocol.
class CommandBus {
public:
    using Observer = std::function<void(const CommandRecord&)>;

    /// `observer` hears of each command once it is complete.
    CommandBus(Machine& machine, Observer observer) : m_machine(machine), m_observer(std::move(observer)) {}

    /// Names the ioctl that carries the commands from now on.
    void beginIoctl(std::uint32_t request)
    {
        m_ioctlRequest = request;
        m_timeoutMilliseconds = 0;
    }

    /// How long the host lets the commands of this ioctl take, for a driver whose record says.
    void allowTime(std::uint32_t milliseconds) { m_timeoutMilliseconds = milliseconds; }
    void allowSeconds(std::uint32_t seconds)
    {
        m_timeoutMilliseconds = static_cast<std::uint32_t>(std::min<std::uint64_t>(seconds * 1000ULL, UINT32_MAX));
    }

    /// Also takes the BMIC and ATA commands that travel inside a CDB.
    Completion scsi(const Unit& unit, ByteView cdb, Transfer transfer);

    /// For a CDB whose address names nothing.
    Completion scsiToNobody(Adapter& adapter, ByteView cdb, Transfer transfer);

    Completion smp(Adapter& adapter, Device& expander, ByteView frame, ByteSpan response);
    Completion nvme(const Unit& unit, std::uint8_t opcode, std::uint32_t namespaceId, std::uint32_t dword10,
                    Transfer transfer);

    /// For a request that a driver serves by itself, in `serve`. `answer` is the part of its ioctl record that the
    /// driver fills, for a request that brings data in: once `serve` has done well, all of it counts as answered, and
    /// the injections see it as they see the answer of a device.
    Outcome driverCommand(const Unit& unit, Protocol protocol, std::uint8_t opcode, Effect effect, Transfer answer,
                          const std::function<Outcome()>& serve);
    /// For a request that only reads what the driver knows: `describe` fills `answer`, which the injections then see.
    Outcome driverAnswer(const Unit& unit, Protocol protocol, std::uint8_t opcode, ByteSpan answer,
                         const std::function<void()>& describe);

    void inject(Injection injection) { m_injections.push_back({std::move(injection)}); }
    void clearInjections() { m_injections.clear(); }

    /// Clearing it does not restart the numbering.
    std::vector<CommandRecord>& log() { return m_log; }
    /// Without it the observer still hears of every command, but the log stays as it is.
    void keepLog(bool keep) { m_keepsLog = keep; }

private:
    struct ArmedInjection : Injection {
        unsigned matched = 0;
    };

    Request requestFor(const Unit& unit, std::uint8_t opcode, Transfer transfer);
    CommandRecord recordOf(Protocol protocol, const Unit& unit, const Request& request, ByteView cdb, bool writes);
    Completion ata(const Unit& unit, ByteView cdb, Transfer transfer);
    /// A command whose host allows it less than a second times out before it reaches the device.
    Completion run(CommandRecord record, Request& request, const std::function<Outcome()>& serve);
    Completion finish(CommandRecord record, const Request& request, Outcome outcome);

    template <typename ProtocolRequest>
    Completion dispatch(Protocol protocol, const Unit& unit, ProtocolRequest request, ByteView cdb);

    Machine& m_machine;
    Observer m_observer;
    std::vector<ArmedInjection> m_injections;
    std::vector<CommandRecord> m_log;
    bool m_keepsLog = true;
    unsigned m_commandCount = 0;
    std::uint32_t m_ioctlRequest = 0;
    std::uint32_t m_timeoutMilliseconds = 0;
};

} // namespace Sim
