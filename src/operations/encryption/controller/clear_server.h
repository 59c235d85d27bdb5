#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/mod_root.h"

namespace Operations {

/// Returns the named controllers to their factory state, in order, up to the first that fails or whose logical drives
/// forbid it. Identifiers that match no controller are passed over.
class WriteClearEncryptionModeServer final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER,
                                  Schema::ModRoot> {
public:
    Core::FilterReturn availability(Schema::ModRoot& server) const override;
    void describeArguments(Schema::ModRoot& server, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ModRoot& server) override;
};

} // namespace Operations
