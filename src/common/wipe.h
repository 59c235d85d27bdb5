#pragma once

// Zero-fills for passwords and keys, which the compiler cannot drop as dead stores.

#include <cstdint>
#include <span>
#include <string>

namespace Common {

void wipe(std::span<std::uint8_t> secret);

/// Leaves the text empty.
void wipe(std::string& secret);

} // namespace Common
