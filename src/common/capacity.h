#pragma once

// Sizes are counts of 512-byte blocks. Units are powers of two, except in the texts of the drive style.

#include <cstdint>
#include <string>
#include <string_view>

/// The block in which controllers state sizes and offsets, whatever the block size of the drive or volume that they
/// describe. Reads and writes of a volume move blocks of the volume's own size instead.
inline constexpr std::uint64_t kBytesPerBlock = 512;
inline constexpr std::uint64_t kBlocksPerKibibyte = 1024 / kBytesPerBlock;
inline constexpr std::uint64_t kBlocksPerMebibyte = kBlocksPerKibibyte * 1024;
inline constexpr std::uint64_t kBlocksPerGibibyte = kBlocksPerMebibyte * 1024;

/// The block size of a drive or volume that states none.
inline constexpr std::uint16_t kDefaultBlockSize = static_cast<std::uint16_t>(kBytesPerBlock);

enum CapacityUnit : int { UNIT_BLOCKS, UNIT_TB, UNIT_GB, UNIT_MB, UNIT_KB, UNIT_AUTO };

enum CapacityFormat : int {
    FORMAT_POWER_OF_TWO,
    FORMAT_DRIVE,              ///< As on a drive's label: powers of ten, and nominal sizes for known drives.
    FORMAT_POWER_OF_TWO_PADDED ///< A number of megabytes stands for the last block count that still reads as it.
};

struct CapacityValue {
    std::string m_displayText; ///< "1.5 TB"
    double m_number = 0;       ///< Exactly the digits shown.
    CapacityUnit m_unit = UNIT_MB;
};

// Display

/// A unit is used only above one of it: 2^21 blocks are "1024 MB".
CapacityValue powerOfTwoCapacity(std::uint64_t blocks);

/// Decimal megabytes or gigabytes, cut rather than rounded.
CapacityValue decimalCapacity(std::uint64_t blocks);

/// The nominal size of a known drive, else the decimal capacity.
CapacityValue driveCapacity(std::uint64_t blocks);

std::string capacityText(std::uint64_t blocks, CapacityFormat format);
std::string capacityTextFromBlocks(std::string_view blocks, CapacityFormat format);
std::string capacityTextFromUnits(double number, CapacityUnit unit, CapacityFormat format);
std::string capacityTextFromUnits(std::string_view number, CapacityUnit unit, CapacityFormat format);

// Conversion

/// Cuts towards zero and saturates. UNIT_AUTO gives 0.
std::uint64_t unitsToBlocks(double number, CapacityUnit unit, CapacityFormat format = FORMAT_POWER_OF_TWO);
std::uint64_t unitsToBlocks(std::string_view number, CapacityUnit unit, CapacityFormat format = FORMAT_POWER_OF_TWO);

/// The exact quotient, but for kilobytes, which are whole. UNIT_AUTO gives 0.
double blocksToUnits(std::uint64_t blocks, CapacityUnit unit);

/// As blocksToUnits; but with FORMAT_DRIVE or UNIT_AUTO the number that the text shows, and `unit` is set to its unit.
double capacityValueFromBlocks(std::uint64_t blocks, CapacityUnit& unit, CapacityFormat format);
double capacityValueFromBlocks(std::string_view blocks, CapacityUnit& unit, CapacityFormat format);

double convertCapacityUnits(double number, CapacityUnit source, CapacityUnit& target, CapacityFormat format);
double convertCapacityUnits(std::string_view number, CapacityUnit source, CapacityUnit& target, CapacityFormat format);
