#pragma once

#include "core/operation_return.h"

namespace Operations {

/// Masks of the debug log: for the progress of a flash, and for the dumps that every sink gets.
inline constexpr int kFlashLog = 0x2;
inline constexpr int kFlashDumpLog = 0x1FFF;

void logFlashOutcome(const Core::OperationReturn& result);

/// Logs the outcome and adds the device's unique identifier to it. Takes no lock, so any thread may call it.
Core::OperationReturn concludeFlash(const Core::AttributeSource& device, Core::OperationReturn result);

} // namespace Operations
