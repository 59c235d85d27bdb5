#pragma once

#include "sim/host/file_tree.h"
#include "sim/model/machine.h"

namespace Sim {

inline constexpr unsigned kAacraidMajor = 247;

/// Adds what the kernel would show of the adapters and disks: sysfs, their nodes, /proc/devices, the mount tables and
/// the active swap. The disks must have been named.
void addStorageFiles(FileTree& tree, Machine& machine);

} // namespace Sim
