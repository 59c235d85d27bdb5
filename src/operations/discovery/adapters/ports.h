#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Finds the connectors of a controller, internal ones first. Old firmware describes none.
class DiscoverPorts final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_PORTS, Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
