#pragma once

#include "common/byte_view.h"
#include "os/rom/rom_records.h"

#include <optional>
#include <string_view>

/// The variables of the host's ROM environment. A UEFI host has only kControllerVariable, of 40 bytes; any other host
/// has them all if the health library is installed, and else none.
namespace Core::SysMod {

/// At most `length` bytes from the start of the variable.
std::optional<Common::Bytes> readRomVariable(std::string_view name, std::size_t length);

/// On a UEFI host the variable must exist, and its bytes after `data` become zero.
[[nodiscard]] bool writeRomVariable(std::string_view name, Common::ByteView data);

} // namespace Core::SysMod
