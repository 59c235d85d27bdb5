#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Reads how much a drive has worked, and how much it is rated for, into attributes of the drive: from the vendor
/// workload log of a SAS or SATA drive, or else from the device statistics of a SATA drive. The result holds none of
/// them; a drive that cannot tell keeps what an earlier run found.
class ReadPhysicalDriveExtInfo final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO,
                                  Schema::PhysicalDrive, Schema::NonKorvanePhysicalDrive> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonKorvanePhysicalDrive& drive) override;
};

} // namespace Operations
