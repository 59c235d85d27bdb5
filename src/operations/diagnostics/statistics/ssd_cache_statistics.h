#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Reads the hit and miss counters of an SSD cache pair. Both logical drives of a pair report the figures of the
/// cache logical drive.
class ReadSSDCacheStats final
    : public Core::Operation<Interface::Vocabulary::OPERATION_READ_SSD_CACHE_STATS, Core::OperationKind::Write,
                             Core::Phase::kNone, Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
