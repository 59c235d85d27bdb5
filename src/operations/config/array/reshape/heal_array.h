#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Replaces the failed data drives of an array by as many named by ATTR_NAME_UNIQUE_ID. Logical drives that have failed
/// come back empty. If a spare is then too small, all are released, and ATTR_NAME_OPERATION_EXTENDED_INFO says so.
class WriteHealArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_HEAL_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
