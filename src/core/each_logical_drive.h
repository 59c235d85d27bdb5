#pragma once

// A request sent to several logical drives, one after the other.

#include "core/operation_return.h"

#include <cstdint>
#include <functional>
#include <span>

namespace Core {

/// Sends one request to each logical drive in turn while the result is a success, and names in the result those that
/// took it and, where one failed, that one and those after it, which were left as they were: a request cut short
/// says which data it changed. `send` returns false where the drive needed nothing; such a drive is named in neither
/// list.
void sendToEachLogicalDrive(std::span<const std::uint16_t> numbers, OperationReturn& result,
                            const std::function<bool(std::uint16_t number, OperationReturn& result)>& send);

} // namespace Core
