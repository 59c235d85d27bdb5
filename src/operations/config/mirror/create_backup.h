#pragma once

#include "operations/config/mirror/split_array.h"

namespace Operations {

/// A split whose twins are hidden, and marked as a backup with its time. It may be made while the array is in use.
class WriteCreateSplitMirrorBackup final : public WriteSplitArray {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;

protected:
    const char* pNameImpl() const override { return Interface::Vocabulary::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP; }
};

} // namespace Operations
