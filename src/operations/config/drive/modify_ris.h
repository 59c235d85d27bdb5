#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Changes the monitor-and-performance (MNP) statistics that the controller keeps on a drive, as
/// ATTR_NAME_MODIFY_RIS_OPTIONS says. A failure carries no details of the command.
class WriteModifyRIS final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MODIFY_RIS, Schema::PhysicalDrive> {
public:
    void describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
