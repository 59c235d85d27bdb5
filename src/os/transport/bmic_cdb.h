#pragma once

#include "os/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Core::SysMod {

/// A BMIC command takes the first kBmicCdbLength bytes; the commands of the aacraid route take all.
using BmicCdb = std::array<std::uint8_t, 16>;
inline constexpr std::size_t kBmicCdbLength = 10;

/// Of `count` (bytes or blocks), the CDB has room for the low 16 bits.
BmicCdb makeBmicCdb(Interface::SysMod::Command::Direction direction, std::uint8_t opcode, std::uint16_t index,
                    std::uint32_t parameter, std::size_t count);

} // namespace Core::SysMod
