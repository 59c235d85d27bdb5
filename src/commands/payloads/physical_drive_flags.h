#pragma once

// The bits of the flag members in PHYSICAL_DRIVE_STATUS.

#include <cstdint>

namespace PhysicalDriveFlag {

// bDeviceFlags
inline constexpr std::uint8_t kUsableDisk = 1U << 0;
inline constexpr std::uint8_t kOtherDevice = 1U << 1;

// wExtraDeviceFlags
inline constexpr std::uint16_t kErasing = 1U << 4;
inline constexpr std::uint16_t kSolidState = 1U << 5;
inline constexpr std::uint16_t kUnsupportedConfigMember = 1U << 6;
inline constexpr std::uint16_t kWornOut = 1U << 9;
inline constexpr std::uint16_t kWearDataValid = 1U << 10;
inline constexpr std::uint16_t kRapidParityCapable = 1U << 14;

// dwMiscDriveFlags
inline constexpr std::uint32_t kEncrypted = 1U << 1;
inline constexpr std::uint32_t kWriteBufferModeD = 1U << 2;
inline constexpr std::uint32_t kWriteBufferModeE = 1U << 3;
inline constexpr std::uint32_t kWriteBufferMode7 = 1U << 4;
inline constexpr std::uint32_t kWriteBufferMode5 = 1U << 5;
inline constexpr std::uint32_t kMaskedFromHost = 1U << 7; ///< The drive holds the configuration of an array.

} // namespace PhysicalDriveFlag
