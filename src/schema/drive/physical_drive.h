#pragma once

#include "commands/transport/ata_device.h"
#include "commands/transport/bmic_device.h"
#include "commands/transport/scsi_device.h"
#include "common/copy_ptr.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>

struct PHYSICAL_DRIVE_STATUS;

namespace Schema {

/// The role that discovery gave a drive.
enum class DriveType : std::int32_t {
    Data = 0,
    Spare = 1,
    Unassigned = 2,
    HbaMode = 3,
    HbaModePending = 4,
    PlannedData = 5,  ///< Of an array without a logical drive, which the controller does not know of yet.
    PlannedSpare = 6, ///< Likewise.
    Native4K = 7,
};

/// A drive behind a RAID controller, which addresses it by its device number.
class PhysicalDrive : public Core::DeviceClass<PhysicalDrive>,
                      public BMICForwardDevice,
                      public ConcreteSCSIDevice,
                      public ConcreteATADevice {
public:
    static constexpr const char* kType = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

    using Identity = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>;

    PhysicalDrive(const std::string& descriptor, std::uint16_t deviceNumber, DriveType driveType);
    PhysicalDrive(const PhysicalDrive&) = default;

    bool IsSame(const Core::Device* other) const override;

    std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }
    DriveType GetDriveType() const { return m_driveType; }

    /// Asks the controller behind `transport` about any of its physical devices. `identity` is replaced even when the
    /// command fails, with zeros wherever nothing was answered.
    static Core::OperationReturn IdentifyPhysicalDrive(BMICDevice& transport, std::uint16_t deviceNumber,
                                                       Identity& identity);

    // Identify data as attribute values. An unknown code gives the value for "unknown".
    static std::string ToInterfaceValue(std::uint8_t code);
    static std::string ToInterfaceTypeValue(const Identity& identity); ///< Tells solid-state drives apart.
    static std::string ToMaximumLinkRateValue(std::uint8_t code);
    static std::string ToNegotiatedLinkRateValue(std::uint8_t code);
    static std::string ToLastFailureReasonValue(std::uint8_t code);
    static std::string SMRSupportNone(const Identity& identity);

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    PhysicalDrive& operator=(const PhysicalDrive&) = default;

    std::uint16_t m_deviceNumber;
    DriveType m_driveType;
};

/// A drive with native 4 KiB sectors. Only its type attribute sets it apart: it is visited, compared and cloned as a
/// PhysicalDrive, and has that class's operations.
class PhysicalDrive4KN : public PhysicalDrive {
public:
    static constexpr const char* kType = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

    PhysicalDrive4KN(const std::string& descriptor, std::uint16_t deviceNumber, DriveType driveType);
};

} // namespace Schema
