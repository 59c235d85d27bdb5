#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes each drive named by ATTR_NAME_UNIQUE_ID an array with one RAID 0 logical drive. Those that were made before a
/// failure stay.
class WriteCreateArrayAndR0 final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
