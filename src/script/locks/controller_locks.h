#pragma once

#include "core/fwd.h"

#include <string>

// A controller lock marks a controller as being configured by this process. Other configuration programs take the same
// locks, so their names must not change. A null controller is never locked.
namespace QDMCOMMON {

/// Replaces each character that a semaphore name should not hold by "H" and its hexadecimal code.
std::string escapeLockName(const std::string& text);

/// True when this process then holds the lock, which it keeps until the end of the run. Never waits. Otherwise
/// `whyNot`, where given, is EEXIST where another holds it, or why it could not be made.
[[nodiscard]] bool lockController(const Core::DevicePtr& controller, int* whyNot = nullptr);
void unlockController(const Core::DevicePtr& controller);
void releaseControllerLocks();

bool holdsControllerLock(const Core::DevicePtr& controller);
bool isControllerLockedElsewhere(const Core::DevicePtr& controller);

} // namespace QDMCOMMON
