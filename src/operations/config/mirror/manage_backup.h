#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Ends a split-mirror backup, in the way that ATTR_NAME_SPLIT_MIRROR_ACTION says:
/// - re-mirror joins the arrays and keeps the primary's data;
/// - roll-back joins them and keeps the backup's, under the backup's logical drive numbers;
/// - activation makes the backup an array in its own right.
///
/// It is performed on the primary array. A backup that has lost its primary takes it too, and can only be activated.
class WriteManageSplitMirrorBackup final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
