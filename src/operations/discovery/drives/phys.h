#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// Finds the phys of a device behind a controller, with their link rates.
class DiscoverPhy final : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_PHYS,
                                                         Schema::PhysicalDrive, Schema::Expander, Schema::SEP> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::SEP& processor) override;
};

} // namespace Operations
