#pragma once

#include "core/device_class.h"
#include "core/root_device.h"
#include "schema/visitors.h"

namespace Schema {

/// The top of the device tree: the server, whose children are its controllers and host bus adapters.
class ModRoot : public Core::DeviceClass<ModRoot, Core::RootDevice> {
public:
    ModRoot() = default;
    ModRoot(const ModRoot&) = default;

    /// Has Core::DeviceFactory make its root of this class. Start-up calls it before anything asks for the root.
    static void InstallInFactory();

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    ModRoot& operator=(const ModRoot&) = default;
};

} // namespace Schema
