#include "operations/config/logical_drive/undo.h"

#include "core/device_factory.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/request.h"
#include "operations/registry/undo/command_history.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kLayoutArguments[] = {
    ATTR_NAME_RAID,    ATTR_NAME_PARITY_GROUP_COUNT, ATTR_NAME_STRIPE_SIZE,
    ATTR_NAME_SECTORS, ATTR_NAME_USEABLE_BLOCKS,     ATTR_NAME_ARRAY_ACCELERATOR,
};

/// Null unless there is exactly one.
Core::DevicePtr onlyOne(const Core::DeviceList& devices)
{
    return devices.size() == 1 ? devices.front() : nullptr;
}

/// A logical drive that comes and goes.
///
/// The history moves a change to the other stack even when its replay fails. So the change itself knows whether its
/// drive exists, and never deletes one that has merely come to have its number.
class VolumeChange : public ConfigMod::Command {
protected:
    VolumeChange(VolumeRecord volume, bool exists) : m_volume(std::move(volume)), m_exists(exists) {}

    bool createAgain();
    bool deleteAgain();

    VolumeRecord m_volume;

private:
    Core::DevicePtr findArray() const;
    std::shared_ptr<Schema::LogicalDrive> findDrive() const;

    bool m_exists;
};

Core::DevicePtr VolumeChange::findArray() const
{
    const auto controller =
        onlyOne(Core::findDescendants(Core::DeviceFactory::GetRoot(), ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                      {{ATTR_NAME_UNIQUE_ID, m_volume.controllerId}}));
    return Core::findByUniqueId(controller, m_volume.arrayId);
}

std::shared_ptr<Schema::LogicalDrive> VolumeChange::findDrive() const
{
    return std::dynamic_pointer_cast<Schema::LogicalDrive>(onlyOne(Core::findDescendants(
        findArray(), Schema::LogicalDrive::kType, {{ATTR_NAME_DRIVE_NUMBER, std::to_string(m_volume.driveNumber)}})));
}

bool VolumeChange::createAgain()
{
    const Core::DevicePtr array = findArray();
    if (m_exists || !array)
        return false;

    Core::DeviceOperation::ArgumentList arguments{{ATTR_NAME_SKIP_UNDO, ATTR_VALUE_SKIP_UNDO_TRUE}};
    for (const auto& [name, value] : m_volume.layout.Attributes())
        arguments.push_back({std::string(name), value});
    if (m_volume.hadBootSignature) // Its blocks can be reached only through a device in the tree.
        arguments.push_back({ATTR_NAME_AUTO_REENUMERATE, kReenumerateYes});

    const Core::OperationReturn result = Core::performByName(*array, OPERATION_WRITE_CREATE_LOGICAL_DRIVE, arguments);
    if (!result)
        return false;

    m_exists = true;
    m_volume.driveNumber = result.GetNumber<std::uint16_t>(ATTR_NAME_DRIVE_NUMBER);
    if (const auto drive = findDrive(); drive && m_volume.hadBootSignature)
        drive->RestoreBootSignature();
    return true;
}

bool VolumeChange::deleteAgain()
{
    const auto drive = findDrive();
    if (!m_exists || !drive)
        return false;

    m_exists = !Core::performByName(*drive, OPERATION_WRITE_DELETE_LOGICAL_DRIVE,
                                    {{ATTR_NAME_SKIP_UNDO, ATTR_VALUE_SKIP_UNDO_TRUE}});
    return !m_exists;
}

class RecordedCreation final : public VolumeChange {
public:
    explicit RecordedCreation(VolumeRecord volume) : VolumeChange(std::move(volume), /*exists=*/true) {}

    bool Undo() override { return deleteAgain(); }
    bool Redo() override { return createAgain(); }
    std::string GetDescription() const override
    {
        return "Create Logical Drive " + std::to_string(m_volume.driveNumber);
    }
};

class RecordedDeletion final : public VolumeChange {
public:
    explicit RecordedDeletion(VolumeRecord volume) : VolumeChange(std::move(volume), /*exists=*/false) {}

    bool Undo() override { return createAgain(); }
    bool Redo() override { return deleteAgain(); }
    std::string GetDescription() const override { return "Undo Delete: " + m_volume.controllerId; }
};

} // namespace

VolumeRecord::VolumeRecord(const Schema::Array& array, std::uint16_t number, const Core::AttributeSource& source)
    : arrayId(array.GetValueFor(ATTR_NAME_UNIQUE_ID)), driveNumber(number)
{
    if (const auto controller = findControllerOrHBA(array))
        controllerId = controller->GetValueFor(ATTR_NAME_UNIQUE_ID);
    for (const char* name : kLayoutArguments)
        layout.AddAttribute(name, source.GetValueFor(name));
}

void recordCreation(VolumeRecord volume)
{
    const std::string controllerId = volume.controllerId;
    ConfigMod::CommandManager().Push(controllerId, std::make_unique<RecordedCreation>(std::move(volume)));
}

void recordDeletion(VolumeRecord volume)
{
    const std::string controllerId = volume.controllerId;
    ConfigMod::CommandManager().Push(controllerId, std::make_unique<RecordedDeletion>(std::move(volume)));
}

} // namespace Operations
