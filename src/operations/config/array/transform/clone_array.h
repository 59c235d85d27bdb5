#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes a new array of the drives named by ATTR_NAME_PHYSICAL_DRIVE_ID, with empty logical drives like those of the
/// array named by ATTR_NAME_ARRAY_ID. What has been created before a failure stays.
///
/// It works through the creation of arrays and of logical drives, which must be enabled.
class WriteCreateArrayClone final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CLONE_ARRAY, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
