#pragma once

// Drive firmware that the controller keeps, and applies by itself at the next reboot.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Packages an image from the caller's memory, hands the package to the controller and queues it.
class PhysicalDriveWriteDeferredUpdate final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE,
                                  Schema::PhysicalDrive> {
public:
    class PhysicalDriveTarsel;

    Core::FilterReturn availability(Schema::PhysicalDrive& drive) const override;
    void describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    /// Writes what the controller holds for the drive to the debug log.
    static Core::OperationReturn logDeferredUpdateStatus(Schema::PhysicalDrive& drive);

private:
    Core::OperationReturn stageUpdate(Schema::PhysicalDrive& drive) const;
};

/// Copies the controller's record of a drive's update, a SENSE_DEFERRED_UPDATE_STATUS, into the caller's buffer.
class SenseDeferredUpdate final
    : public Core::ReadOperation<Interface::Vocabulary::OPERATION_SENSE_DEFERRED_UPDATE_STATUS, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Schema::PhysicalDrive& drive) const override;
    void describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
