#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

class DriveSelection;

/// Spreads an array over the further drives named by ATTR_NAME_UNIQUE_ID, in the way that ATTR_NAME_EXPAND_TYPE says.
class WriteExpandArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_EXPAND_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Takes the drives named by ATTR_NAME_UNIQUE_ID out of an array, in the way that ATTR_NAME_SHRINK_TYPE says.
class WriteShrinkArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SHRINK_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

// The work of both, with every check of the drives and their number.

/// An array without parity groups grows in the plain way, whatever `byParityGroups` says.
Core::OperationReturn expandArray(Schema::Array& array, const DriveSelection& joining, bool byParityGroups);

/// The array loses its spares if one is smaller than every drive that stays.
Core::OperationReturn shrinkArray(Schema::Array& array, const DriveSelection& leaving, bool byParityGroups);

} // namespace Operations
