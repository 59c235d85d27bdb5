#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// Reads what some enclosure processors keep about the enclosure's parts into attributes of the processor: the
/// records of the I/O module and of the first backplane, or the revision of an expander card's chip. The result holds
/// none of them. Those of an earlier run stay when a later one reads nothing.
class ReadSEPInfo final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_READ_SEP_INFO, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& sep) const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
};

} // namespace Operations
