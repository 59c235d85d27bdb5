#pragma once

#include "common/byte_view.h"

#include <optional>
#include <string_view>

/// On a host without UEFI, ROM variables are reached through the library of the maker's health driver. A variable
/// holds at most 256 bytes. For the main thread only.
namespace Core::SysMod {

/// Once it is open, the library stays loaded until the process ends. It counts only when its path is a link that names
/// its version, and when it has all three entry points.
bool loadRomVariableLibrary();

/// False on a UEFI host, even if the library is installed.
bool isRomVariableLibraryAvailable();

/// The bytes that are stored. A length of 0 asks for all.
std::optional<Common::Bytes> readRomVariableThroughLibrary(std::string_view name, std::size_t length);
[[nodiscard]] bool writeRomVariableThroughLibrary(std::string_view name, Common::ByteView data);

/// Writes the first `length` bytes of the text, or of what its digits spell if it begins with "0x".
/// The variable must exist.
[[nodiscard]] bool writeRomVariableFromText(std::string_view name, std::string_view value, std::size_t length);

} // namespace Core::SysMod
