#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Labels a logical drive with ATTR_NAME_LOGICAL_DRIVE_NAME.
class WriteSetLogicalDriveName final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

/// Keeps the first 64 bytes of the name, with a blank for each that is not printable ASCII.
Core::OperationReturn applyLogicalDriveLabel(BMICDevice& transport, std::uint16_t driveNumber, std::string_view name);

/// The bounds of the class are those of the name's length.
void addLogicalDriveNameClass(Core::Capability& parent, std::string_view currentName);

} // namespace Operations
