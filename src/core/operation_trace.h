#pragma once

// What operations and reenumerations leave in the debug log and in their results.

#include "common/timing.h"
#include "core/operation_return.h"

namespace Core {

namespace LogMask {
inline constexpr int kPerform = 0x1;
inline constexpr int kReenumerate = 0x4;
inline constexpr int kWriteFilters = 0x1004;
} // namespace LogMask

/// Adds what was done to which device and, when profiling, how long it took.
void signResult(OperationReturn& result, const Device& device, std::string_view operationName,
                const Common::Stopwatch& stopwatch);

/// Writes the attributes of a failure, or when profiling of any result, to the debug log.
void logResult(const OperationReturn& result);

} // namespace Core
