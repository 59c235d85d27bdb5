#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Configures the unassigned drives of a controller, and then the unused space of all its arrays. Takes ATTR_NAME_RAID
/// and ATTR_NAME_ASSIGN_SPARE; what was built before a failure stays.
class WriteAutoConfigureStorage final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
