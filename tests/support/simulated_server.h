#pragma once

#include "sim/host/host_settings.h"
#include "sim/server.h"

#include <gtest/gtest.h>

namespace Testing {

// Filters for the command log and for faults. Narrow one with its members: {.protocol = ..., .slot = 2, .where = ...}.
Sim::CommandFilter anyCommand();
Sim::CommandFilter anyWrite();
Sim::CommandFilter bmic(std::uint8_t opcode);
Sim::CommandFilter scsi(std::uint8_t opcode);
Sim::CommandFilter ata(std::uint8_t opcode);

/// BMIC commands about one logical drive, or one physical drive; both by their number on the wire.
Sim::CommandFilter bmicForVolume(std::uint8_t opcode, unsigned number);
Sim::CommandFilter bmicForDrive(std::uint8_t opcode, unsigned number);

inline constexpr Sim::Occurrence kAlways{};

constexpr Sim::Occurrence nth(unsigned n)
{
    return {n, 1};
}

constexpr Sim::Occurrence nextTimes(unsigned times)
{
    return {1, times};
}

/// Throws, which fails the test, when the text describes no machine.
Sim::Machine machineFrom(std::string_view json);

/// One default controller in slot 1 with SAS drives 1I:1:1 and up, each of 1048576000 usable blocks.
Sim::Machine machineWithDrives(unsigned driveCount);

/// A test that runs on a simulated server. It begins with an empty machine; `install` replaces that.
class SimulatedServerTest : public testing::Test {
public:
    SimulatedServerTest();
    ~SimulatedServerTest() override;

    /// Starts afresh, as a new process on that machine: the log, the faults and the library's state are forgotten.
    /// What `newMachine` leaves open is completed as for a machine file. `install(machine())` is a second run.
    void install(Sim::Machine newMachine);
    void install(std::string_view json) { install(machineFrom(json)); }

    Sim::Server& server() { return *m_server; }

    // The model, to look at or to change. Call these anew for each change rather than keeping the reference.
    Sim::Machine& machine() { return m_server->machine(); }
    Sim::Controller& simController(std::size_t index = 0) { return machine().controllers.at(index); }
    Sim::HostSettings& host() { return machine().state<Sim::HostSettings>(); }

    std::vector<Sim::CommandRecord> commands(const Sim::CommandFilter& filter = {});
    std::vector<std::uint8_t> opcodes(const Sim::CommandFilter& filter = {});

    /// The log lines of the writes that the firmware found wrong. None, after anything that should have worked.
    std::vector<std::string> rejectedWrites();
    void clearCommands() { m_server->clearCommands(); }

    /// The commands have no effect and end with `outcome`: `Sim::failed(sense)`, `Sim::failedWithStatus(status)` or
    /// `Sim::undelivered(errorNumber)`.
    void fail(Sim::CommandFilter filter, Sim::Occurrence occurrence = kAlways, Sim::Outcome outcome = Sim::failed());

    /// Overwrites bytes of the answers. `server().inject` offers more.
    void patch(Sim::CommandFilter filter, std::size_t offset, Sim::Bytes bytes, Sim::Occurrence occurrence = kAlways);
    void clearFaults() { m_server->clearInjections(); }

private:
    void uninstall();

    std::unique_ptr<Sim::Server> m_server;
    std::optional<ScopedPlatform> m_installed;
};

} // namespace Testing
