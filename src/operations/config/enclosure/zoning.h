#pragma once

// The drive zoning of an enclosure processor. Both operations leave ATTR_NAME_ENABLE_SEP_ZONING on it when they
// succeed.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/sep.h"

namespace Operations {

class ReadSEPZoning final
    : public Core::OnDemandOperation<Interface::Vocabulary::OPERATION_READ_SEP_ZONING, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& processor) const override;
    Core::OperationReturn visit(Schema::SEP& processor) override;
};

class WriteSetSEPZoning final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_SEP_ZONING, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& processor) const override;
    void describeArguments(Schema::SEP& processor, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::SEP& processor) override;
};

} // namespace Operations
