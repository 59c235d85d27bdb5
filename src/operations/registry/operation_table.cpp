#include "operations/registry/operation_table.h"

#include "operations/registry/classes/catalogue.h"
#include "schema/array/array.h"
#include "schema/array/drive_group.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/controller/port.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "schema/mod_root.h"
#include "schema/volume/remote_volume.h"
#include "schema/volume/storage_volume.h"

#include <stdexcept>
#include <string>

namespace {

template <typename... DeviceTypes>
void bindTypeNames()
{
    (RegisterDeviceTypeName(DeviceTypes::kType, DeviceOperationRegistry<DeviceTypes>::instance()), ...);
}

/// Makes known the classes of device that have operations, the root among them.
void registerDeviceClasses()
{
    using namespace Schema;
    ModRoot::InstallInFactory();
    bindTypeNames<ModRoot, ArrayController, HostBusAdapter, ExternalArrayController, Port, Array, LogicalDrive,
                  ParityGroup, MirrorGroup, PhysicalDrive, NonKorvanePhysicalDrive, TapeDrive, SEP, StorageEnclosure,
                  DriveCage, Expander, StorageVolume, RemoteVolume>();
}

} // namespace

void registerOperations(std::span<const Registration> table)
{
    registerDeviceClasses();
    for (const Registration& row : table) {
        Operations::CreatorPtr creator = Operations::findCreator(row.operation);
        if (!creator)
            throw std::logic_error(std::string("No operation class reports ") + row.operation);
        RegisterOperationCreator(row.deviceType, std::move(creator), row.attach == Core::Attach::Now);
    }
}

void enableOperations(std::span<const OperationPair> table)
{
    for (const OperationPair& row : table)
        EnableOperationForDeviceType(row.deviceType, row.operation);
}
