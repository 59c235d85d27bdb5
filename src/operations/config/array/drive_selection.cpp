#include "operations/config/array/drive_selection.h"

#include "common/multiples.h"
#include "core/device_operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

JoiningRules JoiningRules::of(const Schema::Array& array, RequiredSize size)
{
    return {array.GetValueFor(ATTR_NAME_INTERFACE), minimumDriveBlocks(array, size)};
}

DriveSelection::DriveSelection(const Core::Device& device, const PhysicalDrives& drives)
    : m_controller(Core::ancestor<Schema::ArrayController>(device)),
      m_map(m_controller ? DriveLimits(*m_controller) : DriveLimits())
{
    for (const auto& drive : drives)
        add(drive);
}

void DriveSelection::add(const std::shared_ptr<Schema::PhysicalDrive>& drive)
{
    if (!m_map.test(drive->GetDeviceNumber()))
        m_drives.push_back(drive);
    m_map.set(drive->GetDeviceNumber());
}

Core::OperationReturn DriveSelection::read(const Core::DeviceOperation& operation)
{
    for (const std::string& id : operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE)) {
        const auto drive = std::dynamic_pointer_cast<Schema::PhysicalDrive>(Core::findByUniqueId(m_controller, id));
        if (!drive || drive->GetDeviceNumber() >= m_map.bitCapacity())
            return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
        add(drive);
    }
    return m_drives.empty() ? Core::missingArgument(ATTR_NAME_UNIQUE_ID) : Core::success();
}

Core::OperationReturn DriveSelection::checkCanJoin(const JoiningRules& rules) const
{
    for (const auto& drive : m_drives) {
        if (!isUnassigned(*drive) || (rules.interface && drive->GetValueFor(ATTR_NAME_INTERFACE) != *rules.interface))
            return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
        if (!isFitToJoin(*drive, *m_controller))
            return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK);
        if (netBlocks(*drive) < rules.minimumBlocks)
            return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL);
    }
    return Core::success();
}

DriveSelection DriveSelection::without(const DriveMap& others) const
{
    DriveSelection rest = *this;
    rest.m_map -= others;
    std::erase_if(rest.m_drives, [&](const auto& drive) { return others.test(drive->GetDeviceNumber()); });
    return rest;
}

std::string DriveSelection::interface() const
{
    return m_drives.empty() ? "" : m_drives.front()->GetValueFor(ATTR_NAME_INTERFACE);
}

std::uint32_t DriveSelection::alignmentWith(const Schema::Array& array) const
{
    std::uint64_t alignment = array.GetNumber(ATTR_NAME_ALIGNMENT_SIZE);
    for (const auto& drive : m_drives)
        alignment = leastCommonMultiple(alignment, drive->GetNumber(ATTR_NAME_NATIVE_BLOCK_SIZE));
    return static_cast<std::uint32_t>(alignment);
}

Core::Capability& addDriveClass(Core::Capability& parent, const PhysicalDrives& drives)
{
    Core::Capability& offered = parent.addClass(
        ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
    for (const auto& drive : drives)
        offered.addInstance(drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
    return offered;
}

std::uint16_t maxDrivesPerArray(const Core::Device& device)
{
    const auto controller = findController(device);
    return controller ? controller->GetNumber<std::uint16_t>(ATTR_NAME_MAX_DRIVES_PER_ARRAY) : 0;
}

} // namespace Operations
