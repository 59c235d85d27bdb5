#include "schema/controller/bus_rescan.h"

#include "core/device_queries.h"
#include "core/process_state.h"
#include "schema/controller/array_controller.h"

namespace Schema {

BusRescanSwitches& busRescanSwitches()
{
    return Core::processState<BusRescanSwitches>();
}

void rescanBusAfterWrite(Core::Device& device)
{
    const auto controller = Core::ancestor<ArrayController>(device);
    if (controller && busRescanSwitches().afterWrite)
        controller->rescan();
}

} // namespace Schema
