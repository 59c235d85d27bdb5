#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"

namespace Operations {

/// An operation that callers know by name, but for which no controller command is known. It is never available, and
/// sends nothing when it is performed all the same.
template <const char* Name>
class UnsupportedWriteOperation : public Core::WriteOperation<Name> {
public:
    Core::FilterReturn availability(Core::Device&) const override
    {
        return Core::unavailable(Interface::Vocabulary::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    }

    Core::OperationReturn visit(Core::Device&) override
    {
        return Core::failure(Interface::Vocabulary::ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED);
    }
};

} // namespace Operations
