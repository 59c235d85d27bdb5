#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Finds the copies of a mirrored logical drive: group k has the k-th drive of every mirror pair or set.
class DiscoverMirrorGroup final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_MIRROR_GROUPS, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

/// Finds the groups over which a nested RAID level stripes: its parity groups, mirror pairs or mirror sets.
class DiscoverParityGroup final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_PARITY_GROUPS, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
