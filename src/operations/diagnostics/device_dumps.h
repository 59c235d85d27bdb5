#pragma once

// What the diagnostic report says about each class of device. Every function adds its structures to `root`.

#include "operations/diagnostics/dump/node.h"
#include "schema/visitors.h"

namespace Operations::Diagnostics {

void dumpController(Schema::ArrayController& controller, const Node& root);
void dumpExternalController(Schema::ExternalArrayController& controller, const Node& root);
void dumpHostBusAdapter(Schema::HostBusAdapter& adapter, const Node& root);

void dumpStorageEnclosure(Schema::StorageEnclosure& enclosure, const Node& root);
void dumpDriveCage(Schema::DriveCage& cage, const Node& root);
void dumpExpander(Schema::Expander& expander, const Node& root);
void dumpSEP(Schema::SEP& sep, const Node& root);

void dumpLogicalDrive(Schema::LogicalDrive& drive, const Node& root);
void dumpPhysicalDrive(Schema::PhysicalDrive& drive, const Node& root);
void dumpNonKorvanePhysicalDrive(Schema::NonKorvanePhysicalDrive& drive, const Node& root);
void dumpTapeDrive(Schema::TapeDrive& drive, const Node& root);

} // namespace Operations::Diagnostics
