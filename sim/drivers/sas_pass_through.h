#pragma once

#include "os/ioctl/csmi_records.h"
#include "sim/firmware/command_bus.h"

/// The SSP and SMP pass-through bodies, which the CSMI and aacraid drivers share.
namespace Sim {

/// `unit` is empty when the address names nothing.
Outcome passThroughSsp(CommandBus& bus, Adapter& adapter, const std::optional<Unit>& unit,
                       Core::SysMod::Csmi::SspBody& body, ByteSpan data);

Outcome passThroughSmp(CommandBus& bus, Adapter& adapter, Core::SysMod::Csmi::SmpBody& body);

} // namespace Sim
