#pragma once

#include <string>
#include <string_view>

namespace Sim {

/// An entry point of the health library of that version, or null. It serves the `Server` that is installed when it is
/// called.
void* findHealthLibraryEntry(const std::string& version, std::string_view name);

} // namespace Sim
