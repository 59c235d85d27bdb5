#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes an array of each group of logical drives that share data drives, and keeps the arrays that are only planned.
///
/// An array keeps its number for as long as it is in the tree, so its letter does not move while a script runs. When
/// part of the configuration cannot be read, the rest is added and the result is a failure.
class DiscoverArray final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_ARRAYS, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Adds the logical drives of the array's map, whether or not the host sees them.
class DiscoverLogicalDrive final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_LOGICAL_DRIVES, Schema::Array> {
public:
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
