#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/erase/erase_filters.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

// One request both stops an erase that is running and releases a drive whose erase has completed.

Core::OperationReturn stopDriveErase(Schema::PhysicalDrive& drive);

/// Also shows the drive to the host again.
Core::OperationReturn stopDriveErase(Schema::LogicalDrive& drive);

template <const char* Name, Core::FilterReturn (*Check)(Core::Device&)>
class EraseEndingOperation : public Core::WriteOperation<Name, Schema::LogicalDrive, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& drive) const override { return Check(drive); }
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override { return stopDriveErase(drive); }
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override { return stopDriveErase(drive); }
};

using WriteStopDriveErase =
    EraseEndingOperation<Interface::Vocabulary::OPERATION_WRITE_STOP_DRIVE_ERASE, checkEraseStoppable>;
using WriteEnableErasedDrive =
    EraseEndingOperation<Interface::Vocabulary::OPERATION_WRITE_ENABLE_ERASED_DRIVE, checkEraseCompleted>;

} // namespace Operations
