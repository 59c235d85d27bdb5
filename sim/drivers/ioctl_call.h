#pragma once

#include "platform/platform.h"
#include "sim/firmware/command_bus.h"

namespace Sim {

/// One ioctl on its way through a driver.
struct IoctlCall {
    Machine& machine;
    CommandBus& bus;
    std::uint32_t request;
    void* argument;
    ByteSpan data; ///< What travels beside a record that has no room for a pointer.

    template <typename Record>
    Record& record() const
    {
        return *static_cast<Record*>(argument);
    }
};

using IoctlResult = Platform::Result<int>;

/// For the drivers whose records have a place for every outcome but an error number.
inline IoctlResult resultOf(const Outcome& outcome)
{
    return {0, outcome.error};
}

// The drivers. Each answers ENOTTY to a request that is not its own.

/// The pass-through requests of the drivers of CISS controllers.
IoctlResult zcissIoctl(const IoctlCall& call, Controller& controller);
/// The queries of the zciss driver, which it answers by itself.
Platform::Result<Platform::ZcissPciInfo> zcissPciQuery(CommandBus& bus, const Unit& unit);
Platform::Result<Platform::ZcissLunInfo> zcissLunQuery(CommandBus& bus, const Unit& unit);

IoctlResult aacraidIoctl(const IoctlCall& call, Controller& controller);
IoctlResult nvmeIoctl(const IoctlCall& call, Adapter& adapter);
IoctlResult csmiIoctl(const IoctlCall& call, Adapter& adapter);

/// The control node that the CSMI adapters share. It numbers them in the order of the machine.
IoctlResult csmiControlIoctl(const IoctlCall& call);

IoctlResult scsiGenericIoctl(const IoctlCall& call, const Unit& unit);
IoctlResult blockScsiGenericIoctl(const IoctlCall& call, const Unit& unit);

/// The node of a volume or a disk.
IoctlResult diskIoctl(const IoctlCall& call, const Unit& unit);

} // namespace Sim
