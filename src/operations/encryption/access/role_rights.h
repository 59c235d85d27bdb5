#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Grants rights to the role of a given name, and revokes them. A right that is not given stays as it is.
class WriteSetEncryptionManageUser final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Gives the roles their default rights.
class WriteSetEncryptionResetRoles final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
