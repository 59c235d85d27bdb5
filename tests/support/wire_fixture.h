#pragma once

#include "commands/execute_and_report.h"
#include "common/hex.h"
#include "core/operation_return.h"
#include "os/discovery/device_lists.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

/// Hexadecimal text, with blanks wherever they help.
Sim::Bytes bytesFrom(std::string text);

/// Each attribute as "name=value", in order.
std::vector<std::string> textsOf(const Core::AttributeSource& source);

/// For tests of what travels between a command and its device.
///
/// Commands go through the transports and drivers to the simulated server. There the test answers in place of the
/// firmware, with a success and no data unless told otherwise, so that any command can get any answer.
class WireTest : public Testing::SimulatedServerTest {
protected:
    using Responder = std::function<Sim::Outcome(Sim::Request&)>;

    WireTest();

    /// An extended controller, with a SATA drive and an enclosure processor.
    Schema::ArrayController& controller() { return *m_controller; }
    Schema::PhysicalDrive& drive() { return *m_drive; }
    ConcreteSCSIDevice& processor() { return *m_processor; }
    Sim::Device& simulatedDrive() { return simController().devices.front(); }

    std::string controllerDescriptor() const { return m_adapters.arrayControllers.at(0); }
    std::string nvmeDescriptor() const { return m_adapters.nvmeDevices.at(0); }
    std::string csmiDriveDescriptor() const;

    /// Behind a second controller, whose driver carries SMP frames.
    std::string expanderDescriptor() const;
    Sim::SasAddress expanderAddress() { return simController(1).devices.front().sasAddress; }

    /// The responder runs under the server's lock, so it must not call the server.
    void respond(Responder responder) { m_responder = std::move(responder); }
    void answerWith(Sim::Bytes answer);

    /// Goes before the responder, and replaces the failures still outstanding.
    void failNext(unsigned times, Sim::Outcome outcome);
    void useRealFirmware() { clearFaults(); }

    // What has happened since the last `take` of its kind.

    std::vector<Sim::CommandRecord> sent() { return commands(); }
    std::vector<std::string> takeCdbs();
    std::vector<std::size_t> takeLengths();
    std::uint64_t takeSleptMilliseconds();

private:
    Sim::Outcome serve(Sim::Request& request);

    Core::SysMod::StorageAdapters m_adapters;
    std::shared_ptr<Schema::ArrayController> m_controller;
    std::shared_ptr<Schema::PhysicalDrive> m_drive;
    std::optional<ConcreteSCSIDevice> m_processor;

    Responder m_responder = [](Sim::Request&) { return Sim::good(); };
    unsigned m_failuresLeft = 0;
    Sim::Outcome m_failure;
    std::uint64_t m_sleptMicroseconds = 0;
};
