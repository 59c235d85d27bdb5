#pragma once

#include "sim/model/controller.h"

namespace Sim {

/// Everything that a simulated server consists of; a value, so a test can copy it and look at it afterwards.
struct Machine : Extensible<Machine> {
    std::vector<Controller> controllers;
    std::vector<Adapter> adapters;

    /// The virtual clock: how long this run has slept. Nothing else moves it.
    std::uint64_t elapsedMicroseconds = 0;

    void describe(Keys& keys);
};

/// Works out what was left open (device numbers, serial numbers, addresses, ports, enclosures, extents), and yields
/// what is wrong with the machine, if anything. Completing it again changes nothing.
[[nodiscard]] std::optional<std::string> completeMachine(Machine& machine);

/// Switches the machine off and on, so that pending settings take effect.
void restartMachine(Machine& machine);

/// Defined at file scope by a command family that has something to do when its controller restarts.
struct OnRestart {
    explicit OnRestart(void (*action)(Controller& controller));
};

} // namespace Sim
