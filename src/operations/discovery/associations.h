#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/drive_group.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/port.h"
#include "schema/drive/physical_drive.h"
#include "schema/volume/remote_volume.h"
#include "schema/volume/storage_volume.h"

// The links across the tree. None leads from one adapter's devices to another's.

namespace Operations {

/// Lists on a controller the drives that are free for a new array.
class AssociationArrayControllerPhysicalDrive final
    : public Core::DeviceAssociationOperation<
          Interface::Vocabulary::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Links an array and its data drives and spares both ways. Only the array lists its transient data drives.
class AssociationArrayPhysicalDrive final
    : public Core::DeviceAssociationOperation<Interface::Vocabulary::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE,
                                              Schema::Array> {
public:
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Lists the members on the group alone: what a drive lists as ASSOCIATION_DATA_DRIVE is always an array.
class AssociationMirrorGroupPhysicalDrive final
    : public Core::DeviceAssociationOperation<Interface::Vocabulary::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE,
                                              Schema::MirrorGroup> {
public:
    Core::OperationReturn visit(Schema::MirrorGroup& group) override;
};

/// Likewise.
class AssociationParityGroupPhysicalDrive final
    : public Core::DeviceAssociationOperation<Interface::Vocabulary::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE,
                                              Schema::ParityGroup> {
public:
    Core::OperationReturn visit(Schema::ParityGroup& group) override;
};

/// Lists on an active spare the drive that it stands in for.
class AssociationPhysicalDrivePhysicalDrive final
    : public Core::DeviceAssociationOperation<
          Interface::Vocabulary::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE, Schema::PhysicalDrive> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// Links a port and the drives on it both ways, on controllers that support mixed mode.
class AssociationPortDevice final
    : public Core::DeviceAssociationOperation<Interface::Vocabulary::OPERATION_ASSOCIATION_PORT_DEVICE, Schema::Port> {
public:
    Core::OperationReturn visit(Schema::Port& port) override;
};

/// Links a block device and its logical drive both ways, by their unique identifier.
class AssociationStorageVolumeDevice final
    : public Core::DeviceAssociationOperation<Interface::Vocabulary::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE,
                                              Schema::StorageVolume> {
public:
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;
};

/// Nothing says whose a remote volume is, so it is linked only where there is a single external controller.
class AssociationRemoteVolumeExternalController final
    : public Core::DeviceAssociationOperation<
          Interface::Vocabulary::OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, Schema::RemoteVolume> {
public:
    Core::OperationReturn visit(Schema::RemoteVolume& volume) override;
};

} // namespace Operations
