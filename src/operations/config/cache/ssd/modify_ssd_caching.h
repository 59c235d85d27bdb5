#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Changes the write policy and the command limits of an SSD cache, from either of its two logical drives. A limit that
/// is not given becomes 0.
class WriteManageSSDCaching final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS,
                                  Schema::LogicalDrive> {
public:
    Core::FilterReturn availability(Schema::LogicalDrive& drive) const override;
    void describeArguments(Schema::LogicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
};

} // namespace Operations
