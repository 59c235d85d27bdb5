#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Shows a logical drive, or all those of an array, to the host or hides them, as ATTR_NAME_VOLUME_VISIBLE says.
class WriteSetVolumeVisibility final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_VOLUME_VISIBILITY, Schema::Array,
                                  Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override { return setVisibility(array); }
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override { return setVisibility(drive); }

private:
    Core::OperationReturn setVisibility(Core::Device& device);
};

} // namespace Operations
