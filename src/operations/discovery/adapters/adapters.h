#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/mod_root.h"

namespace Operations {

/// Finds the RAID controllers that the catalogue names and the mask allows. One that does not answer is left out, and
/// the result is then the failure of its command.
class DiscoverArrayController final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_ARRAY_CONTROLLERS, Schema::ModRoot> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

/// Finds all other storage adapters, without sending them a command.
class DiscoverHostBusAdapter final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_HOST_BUS_ADAPTERS, Schema::ModRoot> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
