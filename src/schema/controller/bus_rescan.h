#pragma once

namespace Core {
class Device;
}

namespace Schema {

/// When the operating system is asked to look for logical drives that have come or gone.
struct BusRescanSwitches {
    bool afterWrite = true;
    bool beforeDiscovery = true;
};

/// The switches of the process.
BusRescanSwitches& busRescanSwitches();

/// Rescans the bus of the controller at or above `device`, unless that is switched off. For write operations, whose
/// outcome does not depend on it.
void rescanBusAfterWrite(Core::Device& device);

} // namespace Schema
