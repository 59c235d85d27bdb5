#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Gives a controller in standalone mode the master key of another one, which volumes moved from there wait for.
class WriteSetEncryptionForeignLocalKeyImport final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    /// Its availability on the controller once it holds no logical drive, as the clearing of its configuration leaves
    /// it: never, for no volume waits for a key, unless it is refused before for the controller's own state.
    static Core::FilterReturn judgeControllerWithoutLogicalDrives(Schema::ArrayController& controller);
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, as the rehearsals of the other encryption operations tell it: the
    /// failure that needs no answer of the controller, or a success, after which a reading of the controller shows it
    /// as it was.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
