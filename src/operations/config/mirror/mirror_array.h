#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

class DriveSelection;

/// Makes mirrors of the RAID 0 logical drives of an array, with one further drive, named by ATTR_NAME_UNIQUE_ID, for
/// each that it has. ATTR_NAME_MIRROR_TYPE chooses a transformation; any other text means the way through a join.
class WriteMirrorArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MIRROR_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// The transformation, for drives whose number and fitness the caller has checked. The stripe sizes stay.
Core::OperationReturn mirrorByExpansion(Schema::Array& array, const DriveSelection& joining);

} // namespace Operations
