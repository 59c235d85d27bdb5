#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Core::SysMod {

/// A device from which the BIOS can load the initial program.
struct IPLTableEntry {
    std::uint16_t typeCode = 0;
    std::uint8_t pciBus = 0;
    std::uint8_t pciDevice = 0;
    std::uint8_t pciFunction = 0;
    std::string typeText; ///< An ATTR_VALUE_BOOT_DEVICE_ORDER_ term.
    std::string description;
};

/// The up to 16 entries in the BIOS image; none when the image cannot be read or has no table.
std::vector<IPLTableEntry> readSystemIPLTable();

/// True when all of `bytes` was filled.
[[nodiscard]] bool readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes);

} // namespace Core::SysMod
