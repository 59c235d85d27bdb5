#pragma once

#include "common/byte_view.h"

#include <string>

namespace Operations {

/// A fixed-width text member of a payload, up to its first zero byte. Not trimmed.
template <typename Character, std::size_t Width>
std::string fieldText(const Character (&field)[Width])
{
    return Common::ByteView(Common::bytesOf(field)).text();
}

} // namespace Operations
