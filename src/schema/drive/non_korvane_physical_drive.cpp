#include "schema/drive/non_korvane_physical_drive.h"

#include "os/device_descriptor.h"

namespace Schema {

NonKorvanePhysicalDrive::NonKorvanePhysicalDrive(const std::string& descriptor, const std::string& nvmeDescriptor)
    : ConcreteSCSIDevice(descriptor), ConcreteATADevice(descriptor), ConcreteCSMIDevice(descriptor),
      ConcreteNVMEDevice(nvmeDescriptor)
{}

bool NonKorvanePhysicalDrive::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const NonKorvanePhysicalDrive*>(other);
    if (!that || that->m_identifier != m_identifier)
        return false;
    return !m_identifier.empty() ||
           Core::SysMod::isSameDevice(ConcreteSCSIDevice::getDescriptor(), that->ConcreteSCSIDevice::getDescriptor());
}

std::string NonKorvanePhysicalDrive::BuildUniqueId() const
{
    return "NONKVPD:" + m_identifier;
}

void NonKorvanePhysicalDrive::MergeFrom(const Core::Device&)
{
    ClearAttributes();
}

} // namespace Schema
