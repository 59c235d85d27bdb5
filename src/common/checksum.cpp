#include "common/checksum.h"

#include <zlib.h>

namespace Common {

std::uint32_t crc32Of(std::string_view text)
{
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

} // namespace Common
