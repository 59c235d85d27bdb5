#include "tests/support/simulated_server.h"

#include "core/process_state.h"
#include "sim/file/machine_json.h"

#include <stdexcept>

#include <unistd.h>

namespace Testing {
namespace {

/// The low byte of a drive number has its own place in the CDB; the high byte is always the last.
Sim::CommandFilter bmicForNumber(std::uint8_t opcode, std::size_t lowByteOffset, unsigned number)
{
    Sim::CommandFilter filter = bmic(opcode);
    filter.where = [=](const Sim::CommandRecord& command) {
        return command.cdb[9] * 256U + command.cdb[lowByteOffset] == number;
    };
    return filter;
}

void complete(Sim::Machine& machine)
{
    if (const auto fault = Sim::completeMachine(machine))
        throw std::invalid_argument(*fault);
}

} // namespace

Sim::CommandFilter anyCommand()
{
    return {};
}

Sim::CommandFilter anyWrite()
{
    return {.where = [](const Sim::CommandRecord& command) { return command.changesDevice; }};
}

Sim::CommandFilter bmic(std::uint8_t opcode)
{
    return {Sim::Protocol::Bmic, opcode};
}

Sim::CommandFilter scsi(std::uint8_t opcode)
{
    return {Sim::Protocol::Scsi, opcode};
}

Sim::CommandFilter ata(std::uint8_t opcode)
{
    return {Sim::Protocol::Ata, opcode};
}

Sim::CommandFilter bmicForVolume(std::uint8_t opcode, unsigned number)
{
    return bmicForNumber(opcode, 1, number);
}

Sim::CommandFilter bmicForDrive(std::uint8_t opcode, unsigned number)
{
    return bmicForNumber(opcode, 2, number);
}

Sim::Machine machineFrom(std::string_view json)
{
    std::string fault;
    std::optional<Sim::Machine> machine = Sim::parseMachine(json, fault);
    if (!machine)
        throw std::invalid_argument(fault);
    return std::move(*machine);
}

Sim::Machine machineWithDrives(unsigned driveCount)
{
    Sim::Machine machine;
    Sim::Controller& controller = machine.controllers.emplace_back();
    controller.slot = 1;
    for (unsigned bay = 1; bay <= driveCount; ++bay) {
        Sim::Device& drive = controller.devices.emplace_back();
        drive.bay = bay;
        drive.blocks = 1048576000 + drive.reservedBlocks;
    }
    complete(machine);
    return machine;
}

SimulatedServerTest::SimulatedServerTest()
{
    install(Sim::Machine{});
}

SimulatedServerTest::~SimulatedServerTest()
{
    uninstall();
}

void SimulatedServerTest::install(Sim::Machine newMachine)
{
    complete(newMachine);
    newMachine.elapsedMicroseconds = 0;
    uninstall();
    m_server = std::make_unique<Sim::Server>(std::move(newMachine), "test." + std::to_string(::getpid()) + '.');
    m_installed.emplace(*m_server);
}

void SimulatedServerTest::uninstall()
{
    Core::resetProcessState();
    if (m_server)
        m_server->removeSemaphores();
    m_installed.reset();
    m_server.reset();
}

std::vector<Sim::CommandRecord> SimulatedServerTest::commands(const Sim::CommandFilter& filter)
{
    return m_server->commands(filter);
}

std::vector<std::uint8_t> SimulatedServerTest::opcodes(const Sim::CommandFilter& filter)
{
    std::vector<std::uint8_t> sent;
    for (const Sim::CommandRecord& command : commands(filter))
        sent.push_back(command.opcode);
    return sent;
}

std::vector<std::string> SimulatedServerTest::rejectedWrites()
{
    std::vector<std::string> lines;
    for (const Sim::CommandRecord& command : commands(anyWrite())) {
        if (command.verdict == Sim::Verdict::Rejected)
            lines.push_back(command.toLine());
    }
    return lines;
}

void SimulatedServerTest::fail(Sim::CommandFilter filter, Sim::Occurrence occurrence, Sim::Outcome outcome)
{
    m_server->inject({std::move(filter), occurrence, std::move(outcome)});
}

void SimulatedServerTest::patch(Sim::CommandFilter filter, std::size_t offset, Sim::Bytes bytes,
                                Sim::Occurrence occurrence)
{
    const auto overwrite = [offset, bytes](Sim::Request& request, Sim::Outcome&) {
        Sim::putBytes(request.data, offset, bytes);
        request.answered = std::max(request.answered, std::min(offset + bytes.size(), request.data.size()));
    };
    m_server->inject({.filter = std::move(filter), .occurrence = occurrence, .afterwards = overwrite});
}

} // namespace Testing
