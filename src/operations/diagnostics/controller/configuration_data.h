#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Reads the configuration that the controller keeps on each of its present drives, and reports each distinct one
/// once, with the drives that hold it, after the creation identifiers that the drives carry. A drive that the tree
/// does not know, or that cannot be identified, is listed with an empty configuration; one whose area cannot be read
/// whole, or that bears no signature, is left out.
class ReadConfigurationData final
    : public Core::Operation<Interface::Vocabulary::OPERATION_READ_CONFIGURATION_DATA, Core::OperationKind::Read,
                             Core::Phase::kNone, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
