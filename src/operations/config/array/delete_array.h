#pragma once

#include "operations/config/unsupported_operation.h"
#include "schema/array/array.h"

namespace Operations {

/// Deletes the logical drives of an array; the array itself goes with the next reenumeration. Before the last logical
/// drives of a controller go, its default settings are restored.
class WriteDeleteArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_DELETE_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Which drives the array should be left with is not known, and a guess would destroy data.
class WriteDeleteArrayDrive final
    : public UnsupportedWriteOperation<Interface::Vocabulary::OPERATION_WRITE_DELETE_ARRAY_DRIVE> {};

} // namespace Operations
