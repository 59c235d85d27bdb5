#pragma once

// The bits of the flag bytes in LOGICAL_DRIVE_CONFIG and LOGICAL_DRIVE_STATUS.

#include <cstdint>

/// In a 32-bit count or offset: "see the 64-bit member", on controllers that have one.
inline constexpr std::uint32_t kSeeExtendedField = 0xFFFFFFFF;

/// `bLogicalDriveAlignment` is the base-2 logarithm of the alignment in sectors of 2^9 bytes.
inline constexpr unsigned kAlignmentUnitShift = 9;

namespace LogicalDriveFlag {

// bMoreUnitFlags
inline constexpr std::uint8_t kRoamingSpares = 0x01;
inline constexpr std::uint8_t kAcceleratedIOPath = 0x08;

// bFastParityInitialization
inline constexpr std::uint8_t kRapidParityInit = 0x01;
inline constexpr std::uint8_t kOverProvisioning = 0x02;

// bBIOSDisableFlag
inline constexpr std::uint8_t kBootDisabled = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;

// bLogicalDriveProperty
inline constexpr std::uint8_t kSizeInBlocks = 0x01; ///< qwBigBlocksInLogicalDrive holds the size, not the geometry.
inline constexpr std::uint8_t kSplitMirrorBackup = 0x02;
inline constexpr std::uint8_t kCacheVolume = 0x04;

// bLUCacheBits: the roles in an SSD cache pair
inline constexpr std::uint8_t kCacheUnit = 0x01;
inline constexpr std::uint8_t kPrimaryUnit = 0x02;

// bRedundantCablingFlags
inline constexpr std::uint8_t kPathFailure = 0x02;

inline void assign(std::uint8_t& flags, std::uint8_t flag, bool set)
{
    flags = static_cast<std::uint8_t>(set ? flags | flag : flags & ~flag);
}

} // namespace LogicalDriveFlag
