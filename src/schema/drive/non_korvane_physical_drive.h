#pragma once

#include "commands/transport/ata_device.h"
#include "commands/transport/csmi_device.h"
#include "commands/transport/nvme_device.h"
#include "commands/transport/scsi_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A SAS, SATA or NVMe drive that no RAID controller manages.
class NonKorvanePhysicalDrive : public Core::DeviceClass<NonKorvanePhysicalDrive>,
                                public ConcreteSCSIDevice,
                                public ConcreteATADevice,
                                public ConcreteCSMIDevice,
                                public ConcreteNVMEDevice {
public:
    static constexpr const char* kType =
        Interface::StorageMod::NonKorvanePhysicalDrive::ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE;

    /// NVMe commands go to `nvmeDescriptor`: behind a host bus adapter, that of the adapter.
    NonKorvanePhysicalDrive(const std::string& descriptor, const std::string& nvmeDescriptor);
    NonKorvanePhysicalDrive(const NonKorvanePhysicalDrive&) = default;

    /// Compares identifiers; two drives that report none are told apart by their descriptors.
    bool IsSame(const Core::Device* other) const override;

    /// The world-wide name or serial number. Set it before adding the drive to a tree.
    const std::string& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const std::string& identifier) { m_identifier = identifier; }

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    NonKorvanePhysicalDrive& operator=(const NonKorvanePhysicalDrive&) = default;

    std::string m_identifier;
};

} // namespace Schema
