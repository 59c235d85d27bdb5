#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Publishes what a controller knows of one of its drives. Relies on the controller's attributes.
///
/// Always succeeds: a drive that cannot be identified is marked as failed, and any other command that fails leaves
/// only its own attributes unpublished.
class ReadPhysicalDriveInfo final
    : public Core::ReadOperation<Interface::Vocabulary::OPERATION_READ_PHYSICAL_DRIVE_INFO, Schema::PhysicalDrive> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// Whether a drive below the controller could not be identified. Such a drive has no place, would be named "0:0" in a
/// script, and looks failed, so that it may be taken for one that is not there or cannot be used. Every identify answer
/// says whether the drive is stamped.
bool hasUnidentifiedDrive(const Core::Device& controller);

/// Whether the drive was identified, so that its interface and its place are its own.
bool isIdentified(const Core::Device& drive);

/// Whether the controller answered that nothing stands at the drive's number, as for one taken out of its array: the
/// drive was identified, but has neither box nor bay, and its interface is that of an empty answer.
bool isGone(const Core::Device& drive);

/// Whether the drive's interface is one that it told: it was identified and is there.
bool tellsItsInterface(const Core::Device& drive);

} // namespace Operations
