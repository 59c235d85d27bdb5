#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Puts an array onto the drives named by ATTR_NAME_UNIQUE_ID, as many as it has now. They may be of another interface
/// if none of them is its own. It keeps its spares as long as they can stand in for the new drives.
class WriteMoveArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MOVE_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
