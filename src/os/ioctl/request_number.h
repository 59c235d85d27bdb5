#pragma once

#include <cstddef>
#include <cstdint>

namespace Core::SysMod {

/// The size of the record that a Linux ioctl request number announces.
constexpr std::size_t recordSizeOf(std::uint32_t request)
{
    return request >> 16 & 0x3FFF;
}

} // namespace Core::SysMod
