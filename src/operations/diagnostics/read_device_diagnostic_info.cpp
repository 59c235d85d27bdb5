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

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ArrayController&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ExternalArrayController&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::LogicalDrive&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonKorvanePhysicalDrive&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure&)
{
    return Core::notSupported();
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::TapeDrive&)
{
    return Core::notSupported();
}

} // namespace Operations
