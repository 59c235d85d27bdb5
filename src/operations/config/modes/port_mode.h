#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/port.h"

namespace Operations {

/// Chooses the ATTR_NAME_PORT_MODE of one port, or of all ports of a controller, from its next start on. The other
/// ports that a port's drives reach follow it. A controller that cannot mix modes switches as a whole.
class WriteSetPortMode final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_PORT_MODE,
                                                           Schema::Port, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::Port& port) const override;
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::Port& port, Core::Capability& root) override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Port& port) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
