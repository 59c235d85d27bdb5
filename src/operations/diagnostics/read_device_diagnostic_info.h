#pragma once

#include "core/attribute_composite.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/external_array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"

namespace Operations {

/// Reads the firmware structures of a device into a tree of nodes, which the result holds as
/// ATTR_NAME_DIAGNOSTIC_DATA. It succeeds even when every command fails: the failures are part of the tree.
class ReadDeviceDiagnosticInfo final
    : public Core::OnDemandOperation<Interface::Vocabulary::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, Schema::Array,
                                     Schema::ArrayController, Schema::ExternalArrayController, Schema::DriveCage,
                                     Schema::Expander, Schema::HostBusAdapter, Schema::LogicalDrive,
                                     Schema::PhysicalDrive, Schema::NonKorvanePhysicalDrive, Schema::SEP,
                                     Schema::StorageEnclosure, Schema::TapeDrive>,
      public Core::AttributeCompositePublisher {
public:
    ReadDeviceDiagnosticInfo();

    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::ExternalArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonKorvanePhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    Core::OperationReturn visit(Schema::TapeDrive& drive) override;
};

} // namespace Operations
