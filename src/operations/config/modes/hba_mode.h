#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Chooses with ATTR_NAME_HBA_MODE whether a controller hands all its drives to the host from its next start on.
class WriteSetHBAMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_HBA_MODE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    /// Its availability once the controller encrypts or not, and holds logical drives or not: after the clearing of
    /// its configuration, say, or once a script has made some.
    static Core::FilterReturn judgeController(Schema::ArrayController& controller, bool isEncrypting,
                                              bool holdsLogicalDrives);
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
