#pragma once

#include <cstdint>
#include <string_view>

namespace Common {

/// The standard CRC-32, as in gzip and PNG.
std::uint32_t crc32Of(std::string_view text);

} // namespace Common
