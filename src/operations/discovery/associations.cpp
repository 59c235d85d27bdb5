#include "operations/discovery/associations.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "common/containers.h"
#include "common/text.h"
#include "core/association_builder.h"
#include "core/controller_memo.h"
#include "core/device_queries.h"
#include "operations/registry/filters/controller_filters.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/external_array_controller.h"
#include "schema/drive/connectors.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using Core::Holder;
using Schema::PhysicalDrive;

namespace Operations {
namespace {

/// The present devices of a class below an adapter that belong to it and not to a controller further down, in tree
/// order. Every array, group and volume of the adapter is offered the same ones, so they are looked up once for as
/// long as the trees stay as they are.
template <typename Candidate>
std::shared_ptr<const std::vector<std::weak_ptr<Candidate>>> ownDevices(const Core::DevicePtr& adapter)
{
    static Core::ControllerMemo<std::vector<std::weak_ptr<Candidate>>> memo;
    return memo.of(adapter, [](const Core::DevicePtr& scope) {
        std::vector<std::weak_ptr<Candidate>> own;
        for (const Core::DevicePtr& device : Core::findDescendants(scope, Candidate::kType)) {
            auto candidate = std::dynamic_pointer_cast<Candidate>(device);
            if (candidate && findControllerOrHBA(*candidate) == scope)
                own.push_back(std::move(candidate));
        }
        return own;
    });
}

/// Links the accepted devices of the same adapter; device numbers and the like mean nothing beyond it.
template <typename Candidate, typename Accepts>
void linkWithinAdapter(Core::Device& device, std::string_view name, Holder holder, Accepts accepts)
{
    const Core::DevicePtr adapter = findControllerOrHBA(device);
    if (!adapter) {
        Core::associate<Candidate>(device, name, holder, [&](Candidate& candidate) {
            return accepts(candidate) && !findControllerOrHBA(candidate);
        });
        return;
    }
    if (!findRoot(device))
        return;
    for (const auto& own : *ownDevices<Candidate>(adapter)) {
        if (const auto candidate = own.lock(); candidate && accepts(*candidate))
            Core::link(device, *candidate, name, holder);
    }
}

void linkDrives(Core::Device& device, std::string_view name, Holder holder, const std::vector<std::uint16_t>& numbers)
{
    if (numbers.empty())
        return;
    linkWithinAdapter<PhysicalDrive>(device, name, holder, [&](const PhysicalDrive& drive) {
        return Common::contains(numbers, drive.GetDeviceNumber());
    });
}

/// The arrays of a controller, looked up once for all of its drives while the trees stay as they are.
std::shared_ptr<const std::vector<std::weak_ptr<Schema::Array>>> arraysOf(const Core::DevicePtr& controller)
{
    static Core::ControllerMemo<std::vector<std::weak_ptr<Schema::Array>>> memo;
    return memo.of(controller, [](const Core::DevicePtr& scope) {
        const auto arrays = Core::children<Schema::Array>(scope);
        return std::vector<std::weak_ptr<Schema::Array>>(arrays.begin(), arrays.end());
    });
}

PhysicalDriveMap drivesInArrays(const Schema::ArrayController& controller)
{
    PhysicalDriveMap members(controller);
    for (const auto& array : Core::children<Schema::Array>(controller)) {
        members |= array->GetDataDriveMap();
        members |= array->GetSpareDriveMap();
        members |= array->GetTransientDataDriveMap();
    }
    return members;
}

Core::OperationReturn linkReplacedDrives(PhysicalDrive& spare, const Schema::Array& array)
{
    Core::OperationReturn result;
    for (const std::uint16_t logicalDrive : array.GetLogicalDriveMap().drives()) {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(logicalDrive);
        if (!executeAndReport(status, spare, result))
            break;
        if (ActiveSpareMap(spare, status.buffer()).test(spare.GetDeviceNumber())) {
            const auto replaced = SpareToReplaceArray(spare, status.buffer()).get(spare.GetDeviceNumber());
            linkDrives(spare, ASSOCIATION_ACTIVE_SPARE, Holder::Device, {static_cast<std::uint16_t>(replaced)});
        }
    }
    return result;
}

bool isConnectedTo(const Core::Device& drive, std::uint8_t connection)
{
    return connection != Schema::kNoConnector &&
           std::any_of(std::begin(Schema::kConnectorAttributes), std::end(Schema::kConnectorAttributes),
                       [&](const char* name) { return drive.GetNumber(name, Schema::kNoConnector) == connection; });
}

} // namespace

Core::FilterReturn AssociationArrayControllerPhysicalDrive::availability(Schema::ArrayController& controller) const
{
    return FilterControllerStatusNoEncryptionLockoutCheck().Apply(controller);
}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Schema::ArrayController& controller)
{
    // A run that spares the cages leaves their drives with the roles that they had, so the arrays are asked too.
    const PhysicalDriveMap members = drivesInArrays(controller);
    linkWithinAdapter<PhysicalDrive>(
        controller, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, Holder::Device, [&](const PhysicalDrive& drive) {
            return drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
                   !members.test(drive.GetDeviceNumber());
        });
    return Core::success();
}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Schema::Array& array)
{
    linkDrives(array, ASSOCIATION_DATA_DRIVE, Holder::Both, array.GetDataDriveMap().drives());
    linkDrives(array, ASSOCIATION_SPARE_DRIVE, Holder::Both, array.GetSpareDriveMap().drives());
    linkDrives(array, ASSOCIATION_TRANSIENT_DATA_DRIVE, Holder::Device, array.GetTransientDataDriveMap().drives());
    return Core::success();
}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Schema::MirrorGroup& group)
{
    linkDrives(group, ASSOCIATION_DATA_DRIVE, Holder::Device, group.GetPhysicalDrives());
    return Core::success();
}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Schema::ParityGroup& group)
{
    linkDrives(group, ASSOCIATION_DATA_DRIVE, Holder::Device, group.GetPhysicalDrives());
    return Core::success();
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(PhysicalDrive& drive)
{
    // Drives are visited before arrays, which therefore can be found only by their maps.
    const Core::DevicePtr controller = findController(drive);
    if (!controller)
        return Core::success();
    for (const auto& known : *arraysOf(controller)) {
        const auto array = known.lock();
        if (!array || !array->GetActiveSpareDriveMap().test(drive.GetDeviceNumber()))
            continue;
        if (auto linked = linkReplacedDrives(drive, *array); !linked)
            return linked;
    }
    return Core::success();
}

Core::OperationReturn AssociationPortDevice::visit(Schema::Port& port)
{
    const Core::DevicePtr controller = findController(port);
    if (!controller || !controller->IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        return Core::success();

    const std::uint8_t connection = port.GetNumber(ATTR_NAME_PORT_CONNECTION_NUMBER, Schema::kNoConnector);
    const auto isOnPort = [&](Core::Device&, Core::Device& drive) {
        return isConnectedTo(drive, connection) && findController(drive) == controller;
    };
    for (const char* type : {PhysicalDrive::kType, Schema::PhysicalDrive4KN::kType})
        Core::associateWithin(port, *controller, {ASSOCIATION_PORT_DEVICE, Holder::Both, isOnPort}, type);
    return Core::success();
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Schema::StorageVolume& volume)
{
    const std::string identifier = volume.GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (identifier.empty())
        return Core::success();

    linkWithinAdapter<Schema::LogicalDrive>(
        volume, ASSOCIATION_STORAGE_VOLUME_DEVICE, Holder::Both, [&](const Core::Device& drive) {
            return Common::equalsIgnoringCase(drive.GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), identifier);
        });
    return Core::success();
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Schema::RemoteVolume& volume)
{
    const auto externals = Core::children<Schema::ExternalArrayController>(findController(volume));
    if (externals.size() == 1)
        Core::addToAssociation(ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, volume, *externals.front());
    return Core::success();
}

} // namespace Operations
