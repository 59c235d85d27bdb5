#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Moves all logical drives to other drives, as many as the array has. ATTR_NAME_REPLACE_TYPE says whether
/// ATTR_NAME_UNIQUE_ID names the unassigned drives of a new array, or else an array without logical drives.
class WriteReplaceArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REPLACE_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;

private:
    Core::OperationReturn replaceByNewArray(Schema::Array& array) const;
    Core::OperationReturn replaceByExistingArray(Schema::Array& array) const;
};

} // namespace Operations
