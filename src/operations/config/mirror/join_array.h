#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"

namespace Operations {

/// Makes one mirrored array of this one and the other half of its split, named by ATTR_NAME_UNIQUE_ID.
///
/// Of each pair of twins the other array's remains, with its number and its data, unless a further ATTR_NAME_UNIQUE_ID
/// names this array's. ATTR_NAME_EXPOSE_JOIN_VOLUME shows a hidden one to the host. Pairs before a failure stay joined.
class WriteJoinArray final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_JOIN_ARRAY, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
