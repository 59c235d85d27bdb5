#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Reads one sample of the performance monitor into ATTR_NAME_PMS_DATA: a node for the controller with one child for
/// each of its logical drives and then one for each physical drive, as far as the sample's version has counters for
/// them. The counters are published as the controller gives them.
class ReadPMSData final
    : public Core::Operation<Interface::Vocabulary::OPERATION_READ_PMS_DATA, Core::OperationKind::Write,
                             Core::Phase::kNone, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Core::OperationReturn readRequestFlags(std::uint32_t& flags) const;
};

} // namespace Operations
