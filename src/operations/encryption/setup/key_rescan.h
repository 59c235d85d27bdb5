#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Has a controller in remote key manager mode fetch its keys again. It needs no login: the request carries none.
class WriteSetEncryptionRescanKeys final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run gives, as the rehearsals of the other encryption operations tell it: a success, after which a reading
    /// of the controller shows it as it was.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
