#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Changes which drives carry an array. ATTR_NAME_TRANSFORMATION_TYPE says how, and so what ATTR_NAME_UNIQUE_ID names:
/// - expand and mirror: the drives to add;
/// - shrink: the drives that stay;
/// - move and replace: all the drives that it is to lie on. Its spares do not come along.
class WriteManageDataDrives final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_DATA_DRIVES, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
