#pragma once

#include "interface/terms/config.h"
#include "interface/terms/diagnostic.h"
#include "interface/terms/flash.h"
#include "interface/terms/kyte.h"
#include "interface/terms/storage.h"

/// Every term without its owner's name, for `using namespace` in a source file.
namespace Interface::Vocabulary {

using namespace KYTEMod::Capability;
using namespace KYTEMod::Device;
using namespace KYTEMod::EventSourceTreeDelta;
using namespace KYTEMod::ModRoot;
using namespace KYTEMod::OperationReturn;

using namespace StorageMod::Array;
using namespace StorageMod::ArrayController;
using namespace StorageMod::Cache;
using namespace StorageMod::Device;
using namespace StorageMod::DiskExtent;
using namespace StorageMod::DriveCage;
using namespace StorageMod::Encryption;
using namespace StorageMod::Expander;
using namespace StorageMod::ExternalArrayController;
using namespace StorageMod::FailedArrayController;
using namespace StorageMod::HostBusAdapter;
using namespace StorageMod::LogicalDrive;
using namespace StorageMod::MirrorGroup;
using namespace StorageMod::NonKorvanePhysicalDrive;
using namespace StorageMod::ParityGroup;
using namespace StorageMod::Phy;
using namespace StorageMod::PhysicalDrive;
using namespace StorageMod::Port;
using namespace StorageMod::RemoteVolume;
using namespace StorageMod::SEP;
using namespace StorageMod::StorageEnclosure;
using namespace StorageMod::StorageVolume;
using namespace StorageMod::TapeDrive;

using namespace ConfigMod::Array;
using namespace ConfigMod::ArrayController;
using namespace ConfigMod::Encryption;
using namespace ConfigMod::LogicalDrive;
using namespace ConfigMod::OperationReturn;
using namespace ConfigMod::PhysicalDrive;
using namespace ConfigMod::Port;
using namespace ConfigMod::SEP;
using namespace ConfigMod::UnavailableOperationReason;

using namespace FlashMod::ArrayController;
using namespace FlashMod::NVRAM;
using namespace FlashMod::OperationReturn;
using namespace FlashMod::PhysicalDrive;
using namespace FlashMod::SEP;
using namespace FlashMod::StorageEnclosure;
using namespace FlashMod::TapeDrive;

using namespace DiagnosticMod::Array;
using namespace DiagnosticMod::ArrayController;
using namespace DiagnosticMod::AttributeComposite;
using namespace DiagnosticMod::LogicalDrive;
using namespace DiagnosticMod::PerformanceMonitor;
using namespace DiagnosticMod::PhysicalDrive;
using namespace DiagnosticMod::SEP;
using namespace DiagnosticMod::StorageEnclosure;

} // namespace Interface::Vocabulary
