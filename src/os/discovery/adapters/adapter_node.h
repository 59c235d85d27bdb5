#pragma once

#include "os/file_system_entry.h"

#include <string>
#include <string_view>

namespace Core::SysMod {

/// The node through which the adapter with this sysfs directory takes commands; empty when it has none.
std::string findAdapterNode(const FileSystemEntry& directory, std::string_view driver);

} // namespace Core::SysMod
