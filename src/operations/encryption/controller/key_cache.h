#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

#include <optional>

namespace Operations {

/// Switches the controller's cache of a key manager's master key, and sets its retries. What is not given stays.
class WriteSetEncryptionLocalKEKCache final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// Sends nothing. The controller as a reading shows it after a success, or the failure that the perform gives
    /// before it sends; nothing where the reading did not say whether the controller has a cache.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
};

} // namespace Operations
