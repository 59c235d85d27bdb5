#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Starts or stops the controller's performance monitor. Starting a monitor that runs already fails, with a reason
/// that says so.
class WriteSetPMSState final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_PMS_STATE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Whether the performance monitor of the controller at or above `device` has something to watch: there must be a
/// controller with logical drives.
Core::FilterReturn checkMonitoredController(Core::Device& device);

} // namespace Operations
