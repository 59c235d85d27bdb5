#pragma once

#include "common/sync/signals_held_back.h"

#include <string_view>

/// The names of the semaphores that this process must remove before it ends, kept where a signal handler can reach
/// them whatever state the heap is in.
namespace QDMCOMMON::OwnedNames {

/// False when there is no room for the name.
[[nodiscard]] bool add(std::string_view name);
void remove(std::string_view name);

/// Removes every such semaphore from the system. Safe in a signal handler.
void unlinkAll();

/// Holds signals back, so that a semaphore and the record of its name change together.
using Update = Common::Synchronization::SignalsHeldBack;

} // namespace QDMCOMMON::OwnedNames
