#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Schema {
class ArrayController;
}

namespace Operations {

/// Moves all logical drives of an SSD array onto the I/O bypass path, or off it; without ATTR_NAME_ACCELERATION_MODE,
/// into the mode that they are not in. Off the path they have the controller's cache only if
/// ATTR_NAME_ARRAY_ACCELERATOR asks for it.
class WriteManageLogicalDriveAcceleration final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION,
                                  Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    /// As availability judges an array that a creation lays out on the controller, outside the tree: of its kind, its
    /// drives and whether a logical drive that it holds is cached. What a new array's state and the controller's are
    /// is judged with the creation.
    static Core::FilterReturn judgePlanned(const Schema::ArrayController& controller, const Schema::Array& planned,
                                           bool holdsCachedDrive);
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
