#include "operations/diagnostics/read_device_diagnostic_info.h"

#include "operations/diagnostics/device_dumps.h"
#include "operations/diagnostics/dump/type_proxies.h"

namespace Operations {

using namespace Diagnostics;

namespace {

template <typename DeviceType>
Core::OperationReturn report(DeviceType& device, void (*dump)(DeviceType&, const Node&))
{
    Core::OperationReturn result = Core::success();
    dump(device, Node::publishRoot(result, device, DeviceType::kType));
    return result;
}

/// An array has no structure of its own.
void dumpArray(Schema::Array&, const Node&) {}

} // namespace

ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo()
{
    registerTypeProxies();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& array)
{
    return report(array, dumpArray);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ArrayController& controller)
{
    return report(controller, dumpController);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ExternalArrayController& controller)
{
    return report(controller, dumpExternalController);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage& cage)
{
    return report(cage, dumpDriveCage);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander& expander)
{
    return report(expander, dumpExpander);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter& adapter)
{
    return report(adapter, dumpHostBusAdapter);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::LogicalDrive& drive)
{
    return report(drive, dumpLogicalDrive);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive& drive)
{
    return report(drive, dumpPhysicalDrive);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonKorvanePhysicalDrive& drive)
{
    return report(drive, dumpNonKorvanePhysicalDrive);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP& sep)
{
    return report(sep, dumpSEP);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure& enclosure)
{
    return report(enclosure, dumpStorageEnclosure);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::TapeDrive& drive)
{
    return report(drive, dumpTapeDrive);
}

} // namespace Operations
