#pragma once

#include "core/attribute_source.h"
#include "core/fwd.h"

#include <cstdint>
#include <span>

namespace Core {

/// The outcome of an operation: attributes that always include ATTR_NAME_STATUS.
class [[nodiscard]] OperationReturn : public AttributeSource {
public:
    /// A success.
    OperationReturn();
    explicit OperationReturn(std::string_view status);

    /// No status but ATTR_VALUE_STATUS_SUCCESS counts.
    bool IsSuccess() const;
    explicit operator bool() const { return IsSuccess(); }

    std::string GetStatus() const;
    std::string GetFailureReason() const;
    void SetStatus(std::string_view status);

    /// Turns this into a failure and keeps its other attributes. An empty reason is not published.
    void SetFailure(std::string_view reason = {});

    /// Of a failure: whether the device holds the operation's change all the same, since what failed came after it
    /// (a read that follows the change, or a part of the work that comes after it). Set by the operation that knows.
    void SetChangeMade();
    bool IsChangeMade() const;

    /// Of a failure: whether what failed was a read that the operation needed before it could go on (of what it was to
    /// judge or to build on), so that it says nothing of whether the work itself can be done. Set by the operation
    /// that knows.
    void SetReadFailed();
    bool IsReadFailed() const;

    /// Adds a detail to a result on its way out: `return failure(reason).with(name, value);`.
    OperationReturn with(std::string_view name, AttributeValue value) &&;

    /// Inside a list value a result has no text, and equals every result that succeeded or failed as it did.
    bool operator==(const OperationReturn& other) const { return IsSuccess() == other.IsSuccess(); }
};

OperationReturn success();

/// `reason` is an ATTR_VALUE_OPERATION_FAILURE_REASON_ term, a free text, or empty.
OperationReturn failure(std::string_view reason = {});
/// ATTR_VALUE_STATUS_FAILED, the status of an operation that refuses the work it is asked to do, with the reason.
OperationReturn refusal(std::string_view reason);
OperationReturn notSupported();
OperationReturn missingArgument(std::string_view name);
OperationReturn invalidArgument(std::string_view name);

/// The outcome of the same work on several devices. It is not a success, whatever it holds.
OperationReturn resultList(ResultList results);

/// A failure of what came after a change that was made, marked as such; a success as it is.
OperationReturn afterChange(OperationReturn result);

/// A failure of a read that the operation needed, marked as such; a success as it is.
OperationReturn readFailure(OperationReturn result);

/// Of an operation on several logical drives: the numbers of those that it changed, and of those that it left as they
/// were. An empty list is left out.
void nameLogicalDrives(std::span<const std::uint16_t> changed, std::span<const std::uint16_t> unchanged,
                       OperationReturn& result);

} // namespace Core

/// Publishes the status and the name of the argument it is about, each unless it is empty.
void setArgumentStatus(std::string_view status, std::string_view argumentName, Core::OperationReturn& result);
