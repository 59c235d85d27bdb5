#pragma once

#include "common/little_endian.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Core::SysMod {

/// A controller in the BIOS's list; slot and subsystem id together identify it.
struct BootRecord {
    Common::Be<std::uint32_t> subsystemId;
    std::uint8_t slot;
    std::uint8_t pciBus;
    std::uint8_t pciFunction;
    std::uint8_t added; ///< 1 in the records that we wrote.
};
static_assert(sizeof(BootRecord) == 8);

/// The id of a record that stays in second place. Its upper half stands for the maker's former PCI vendor id.
inline constexpr std::uint32_t kSpecialBootKey = 0x7659FFFF;

/// The list of up to 32 controllers from which a legacy BIOS boots; the first is the boot controller. It is read at
/// its first use and after each change. For the main thread only.
namespace BootUtils {

std::optional<std::size_t> findRecord(std::uint8_t slot, std::uint32_t subsystemId);
bool isFirstRecord(std::uint8_t slot, std::uint32_t subsystemId);

/// True when the record is the first afterwards. Writes nothing if it already is.
[[nodiscard]] bool makeFirstRecord(std::uint8_t slot, std::uint32_t subsystemId);

/// The index of the new record; nothing when the list is full or could not be written.
std::optional<std::size_t> addRecord(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t pciBus,
                                     std::uint8_t pciFunction);

/// Zeroes the last record; the list keeps its length. False when it could not be written.
[[nodiscard]] bool clearLastRecord();

/// The subsystem id of the first record, as a signed decimal number.
std::string firstRecordKeyText();

} // namespace BootUtils
} // namespace Core::SysMod
