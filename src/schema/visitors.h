#pragma once

#include "core/visitor.h"

/// Every device class by name, and the interface through which an operation visits it.
namespace Schema {

class Array;
class ArrayController;
class DiskExtent;
class DriveCage;
class Expander;
class ExternalArrayController;
class FailedArrayController;
class HostBusAdapter;
class LogicalDrive;
class MirrorGroup;
class ModRoot;
class NonKorvanePhysicalDrive;
class ParityGroup;
class Phy;
class PhysicalDrive;
class Port;
class RemoteVolume;
class SEP;
class StorageEnclosure;
class StorageVolume;
class TapeDrive;

using VisitorArray = Core::Visitor<Array>;
using VisitorArrayController = Core::Visitor<ArrayController>;
using VisitorDiskExtent = Core::Visitor<DiskExtent>;
using VisitorDriveCage = Core::Visitor<DriveCage>;
using VisitorExpander = Core::Visitor<Expander>;
using VisitorExternalArrayController = Core::Visitor<ExternalArrayController>;
using VisitorFailedArrayController = Core::Visitor<FailedArrayController>;
using VisitorHostBusAdapter = Core::Visitor<HostBusAdapter>;
using VisitorLogicalDrive = Core::Visitor<LogicalDrive>;
using VisitorMirrorGroup = Core::Visitor<MirrorGroup>;
using VisitorModRoot = Core::Visitor<ModRoot>;
using VisitorNonKorvanePhysicalDrive = Core::Visitor<NonKorvanePhysicalDrive>;
using VisitorParityGroup = Core::Visitor<ParityGroup>;
using VisitorPhy = Core::Visitor<Phy>;
using VisitorPhysicalDrive = Core::Visitor<PhysicalDrive>;
using VisitorPort = Core::Visitor<Port>;
using VisitorRemoteVolume = Core::Visitor<RemoteVolume>;
using VisitorSEP = Core::Visitor<SEP>;
using VisitorStorageEnclosure = Core::Visitor<StorageEnclosure>;
using VisitorStorageVolume = Core::Visitor<StorageVolume>;
using VisitorTapeDrive = Core::Visitor<TapeDrive>;

} // namespace Schema
