#pragma once

// A controller taken to be as the encryption operations that would be sent leave it, so that their own rules can judge
// what follows them without anything being sent.

#include "core/device_operation.h"
#include "core/fwd.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Operations {

/// Changes the controllers in place, their attributes and the logins that the encryption service holds for them, and
/// puts each back as it was when this ends. Nothing may read a controller again while this lives.
class AssumedOutcomes {
public:
    AssumedOutcomes();
    ~AssumedOutcomes();
    AssumedOutcomes(const AssumedOutcomes&) = delete;
    AssumedOutcomes& operator=(const AssumedOutcomes&) = delete;

    /// What `operation` with `arguments` gives on the controller as it is taken to be, as the operation's own rehearsal
    /// tells it: a failure that needs no answer of the controller, or a success after which the controller is taken to
    /// be as a reading would show it then. Nothing where that does not follow from the operation and its arguments.
    /// `hasEncrypted` says whether the controller holds an encrypted logical drive, where that is not what its tree
    /// shows (a clearing of its configuration takes its logical drives away); nothing where it is.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller, std::string_view operation,
                                                  const Core::DeviceOperation::ArgumentList& arguments,
                                                  std::optional<bool> hasEncrypted = {});

private:
    struct Kept;
    std::vector<std::unique_ptr<Kept>> m_kept;
};

} // namespace Operations
