#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/mod_root.h"

namespace Operations {

/// Sets up the named controllers that were never set up, in order, with one password, master key and mode, up to the
/// first that fails; that one goes back to its factory state. Identifiers that match no controller are passed over.
class WriteSetEncryptionModeServer final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER, Schema::ModRoot> {
public:
    Core::FilterReturn availability(Schema::ModRoot& server) const override;
    void describeArguments(Schema::ModRoot& server, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ModRoot& server) override;
};

} // namespace Operations
