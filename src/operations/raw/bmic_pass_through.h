#pragma once

// Operations through which code in this process runs BMIC commands of its own making.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Runs the BmicCommand that ATTR_NAME_BMIC_COMMAND points to.
class ReadBMICCommand : public Core::Operation<Interface::Vocabulary::OPERATION_READ_BMIC_COMMAND,
                                               Core::OperationKind::Write, Core::Phase::kNone> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

/// Does the same or, without that argument, sends the BMICRequest that ATTR_NAME_BMIC_REQUEST points to.
class WriteBMICCommand : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_BMIC_COMMAND> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

/// Yields the first 512 bytes of the controller's identity in hexadecimal, as ATTR_NAME_BMIC_DATA.
class ReadBMICData
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_READ_BMIC_DATA, Schema::ArrayController> {
public:
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
