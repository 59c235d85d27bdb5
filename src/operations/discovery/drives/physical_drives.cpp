#include "operations/discovery/drives/physical_drives.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "operations/discovery/arrays/configuration_scan.h"
#include "operations/discovery/drives/drive_descriptors.h"
#include "operations/discovery/location.h"
#include "schema/drive/physical_drive.h"

using namespace Interface::Vocabulary;
using Schema::DriveType;

namespace Operations {
namespace {

// In bMoreDeviceFlags
constexpr std::uint8_t kConfiguredDataDrive = 0x20;
constexpr std::uint8_t kConfiguredSpareDrive = 0x40;

/// The drives of several arrays together.
struct Members {
    PhysicalDriveMap data;
    PhysicalDriveMap spare;
    PhysicalDriveMap transient;

    explicit Members(DriveLimits limits) : data(limits), spare(limits), transient(limits) {}

    void add(const Schema::Array::Description& array)
    {
        data |= array.dataDrives;
        spare |= array.spareDrives;
        transient |= array.transientDataDrives;
    }
};

/// What the drives of a controller are used for. It goes by a scan and not by the tree, which has no arrays while
/// their discovery is unavailable.
class DriveRoles {
public:
    DriveRoles(Schema::ArrayController& controller, const ConfigurationScan& scan)
        : m_controller(controller), m_configured(controller), m_planned(controller),
          m_isComplete(scan.result.IsSuccess())
    {
        for (const auto& array : scan.arrays)
            m_configured.add(array);
        for (const auto& array : Core::children<Schema::Array>(controller)) {
            if (isPlanned(*array))
                m_planned.add(array->GetDescription());
        }
    }

    const Members& configured() const { return m_configured; }

    DriveType of(std::uint16_t number) const
    {
        if (m_controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
            return DriveType::HbaMode;
        if (m_planned.data.test(number))
            return DriveType::PlannedData;
        if (m_planned.spare.test(number))
            return DriveType::PlannedSpare;
        if (m_configured.data.test(number) || m_configured.transient.test(number))
            return DriveType::Data;
        if (m_configured.spare.test(number))
            return DriveType::Spare;
        return m_isComplete ? freeRole() : askDrive(number);
    }

private:
    DriveType freeRole() const
    {
        return m_controller.HasAttributeValue(ATTR_NAME_PENDING_CONTROLLER_MODE, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA)
                   ? DriveType::HbaModePending
                   : DriveType::Unassigned;
    }

    /// A drive that cannot say is taken to hold data.
    DriveType askDrive(std::uint16_t number) const
    {
        Schema::PhysicalDrive::Identity identity;
        if (!Schema::PhysicalDrive::IdentifyPhysicalDrive(m_controller, number, identity) ||
            (identity->bMoreDeviceFlags & kConfiguredDataDrive))
            return DriveType::Data;
        return identity->bMoreDeviceFlags & kConfiguredSpareDrive ? DriveType::Spare : freeRole();
    }

    Schema::ArrayController& m_controller;
    Members m_configured;
    Members m_planned;
    bool m_isComplete;
};

PhysicalDriveMap allDisks(DriveLimits limits, const Common::copy_ptr<IDENTIFY_CONTROLLER>& identity,
                          const Members& members)
{
    PhysicalDriveMap disks(limits);
    disks |= PresentDriveMap(limits, identity);
    disks -= NonDiskDriveMap(limits, identity);
    disks |= members.data;
    disks |= members.spare;
    disks |= members.transient;
    return disks;
}

Core::OperationReturn discoverDrives(Core::Device& parent, Schema::ArrayController& controller)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (Core::OperationReturn result; !executeAndReport(identify, controller, result))
        return result;

    const ConfigurationScan scan = scanConfiguration(controller, identify.payload());
    const DriveRoles roles(controller, scan);
    DriveDescriptors descriptors(controller);
    for (const std::uint16_t number : allDisks(controller, identify.buffer(), roles.configured()).drives()) {
        if (!belongsTo(parent, number))
            continue;
        const auto drive = std::make_shared<Schema::PhysicalDrive>(
            descriptors.of(number, Core::SysMod::DeviceType::kPhysicalDrive), number, roles.of(number));
        if (roles.configured().transient.test(number))
            drive->SetFlag(ATTR_NAME_TRANSIENT_DATA_DRIVE, true);
        parent.AddDevice(drive);
    }
    return scan.result;
}

} // namespace

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller)
{
    return discoverDrives(controller, controller);
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(cage);
    return controller ? discoverDrives(cage, *controller) : Core::notSupported();
}

} // namespace Operations
