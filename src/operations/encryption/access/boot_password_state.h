#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Suspends the password that the controller asks for at boot. Any other action resumes it.
class WriteSetEncryptionEnableBootPassword final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run with these arguments gives, as the rehearsals of the other encryption operations tell it: the
    /// failure that needs no answer of the controller, or the controller as a reading shows it once the boot password
    /// is suspended or resumed.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

/// Removes that password, also from a controller that is locked for the lack of it.
class WriteSetEncryptionRemoveBootPassword final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// As the suspension's rehearse, for the controller once it has no boot password and so is not locked for it.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
