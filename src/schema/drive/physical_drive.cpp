#include "schema/drive/physical_drive.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "schema/identity.h"

#include <utility>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr std::pair<DriveType, const char*> kDriveTypes[] = {
    {DriveType::Data, ATTR_VALUE_DRIVE_TYPE_DATA},
    {DriveType::Spare, ATTR_VALUE_DRIVE_TYPE_SPARE},
    {DriveType::Unassigned, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED},
    {DriveType::HbaMode, ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
    {DriveType::HbaModePending, ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING},
    {DriveType::PlannedData, ATTR_VALUE_DRIVE_TYPE_DATA},
    {DriveType::PlannedSpare, ATTR_VALUE_DRIVE_TYPE_SPARE},
    {DriveType::Native4K, ATTR_VALUE_DRIVE_TYPE_4KN},
};

} // namespace

PhysicalDrive::PhysicalDrive(const std::string& descriptor, std::uint16_t deviceNumber, DriveType driveType)
    : ConcreteSCSIDevice(descriptor), ConcreteATADevice(descriptor), m_deviceNumber(deviceNumber),
      m_driveType(driveType)
{
    SetAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(deviceNumber));
    for (const auto& [type, value] : kDriveTypes) {
        if (type == driveType)
            SetAttribute(ATTR_NAME_DRIVE_TYPE, value);
    }
}

bool PhysicalDrive::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const PhysicalDrive*>(other);
    return that && that->m_deviceNumber == m_deviceNumber;
}

std::string PhysicalDrive::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",PD:" + GetValueFor(ATTR_NAME_DEVICE_NUMBER);
}

void PhysicalDrive::MergeFrom(const Core::Device& rediscovered)
{
    ClearAttributes();
    if (const auto* that = dynamic_cast<const PhysicalDrive*>(&rediscovered))
        m_driveType = that->m_driveType;
}

Core::OperationReturn PhysicalDrive::IdentifyPhysicalDrive(BMICDevice& transport, std::uint16_t deviceNumber,
                                                           Identity& identity)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(deviceNumber);
    Core::OperationReturn result;
    executeAndReport(command, transport, result);
    identity = command.buffer();
    return result;
}

PhysicalDrive4KN::PhysicalDrive4KN(const std::string& descriptor, std::uint16_t deviceNumber, DriveType driveType)
    : PhysicalDrive(descriptor, deviceNumber, driveType)
{
    SetAttribute(ATTR_NAME_TYPE, kType);
}

} // namespace Schema
