#pragma once

// The configuration mode of an enclosure processor: one of eight, whose meaning is the processor's own.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// Publishes the saved mode and the one in force on the processor. One that has no name is left as it was.
class ReadSEPConfigurationMode final
    : public Core::OnDemandOperation<Interface::Vocabulary::OPERATION_READ_SEP_CONFIGURATION_MODE, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& processor) const override;
    Core::OperationReturn visit(Schema::SEP& processor) override;
};

class WriteSetSEPConfigurationMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& processor) const override;
    void describeArguments(Schema::SEP& processor, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::SEP& processor) override;
};

} // namespace Operations
