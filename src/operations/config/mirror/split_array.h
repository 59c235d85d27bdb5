#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

#include <functional>

namespace Operations {

/// Breaks the mirrors of an array. The drives named by ATTR_NAME_UNIQUE_ID become a new array, on which each logical
/// drive gets a twin with the same data; ATTR_NAME_HIDE_BACKUP_VOLUME keeps the twins from the host.
///
/// The logical drives are split one by one, and those before a failure stay split.
class WriteSplitArray : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SPLIT_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;

protected:
    using TwinStep = std::function<Core::OperationReturn(std::uint16_t twinNumber)>;

    /// `finishTwin` follows the split of each logical drive.
    Core::OperationReturn split(Schema::Array& array, bool hidesTwins, const TwinStep& finishTwin) const;
};

} // namespace Operations
