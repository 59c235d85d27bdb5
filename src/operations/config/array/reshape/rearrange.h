#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Moves every logical drive onto a boundary that suits the native blocks of the array's drives.
class WriteAlignLogicalDrives final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_ALIGN_LOGICAL_DRIVES, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Moves logical drives down until no free space lies between them.
class WriteRemoveArrayGaps final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REMOVE_ARRAY_GAPS, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
