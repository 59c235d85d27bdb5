#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Fills the free space of an array with logical drives of the level ATTR_NAME_RAID, or of the default level if that
/// one is not offered. Those that were created before a failure stay.
class WriteConfigureUnusedSpace final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
