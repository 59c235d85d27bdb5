#pragma once

// The controller's codes for the settings of a logical drive, for those who read them and those who write them.

#include "core/choice.h"
#include "interface/vocabulary.h"

namespace Schema {

/// `bDataDistributionMode` of RAID 50 and 60.
inline constexpr std::uint8_t kParityGroupDistribution = 7;

inline constexpr std::uint8_t kLeftAsymmetric = 0;
inline constexpr Core::Choice kParityDistributions[] = {
    {kLeftAsymmetric, Interface::Vocabulary::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC},
    {1, Interface::Vocabulary::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC},
    {2, Interface::Vocabulary::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC},
    {3, Interface::Vocabulary::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC},
};

/// The stripes between two shifts, as a power of two.
inline constexpr std::uint8_t kEverySixteenStripes = 4;
inline constexpr Core::Choice kParityShifts[] = {
    {0, Interface::Vocabulary::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE},
    {kEverySixteenStripes, Interface::Vocabulary::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES},
    {64, Interface::Vocabulary::ATTR_VALUE_PARITY_SHIFT_NEVER},
};

inline constexpr Core::Choice kCacheAlgorithms[] = {
    {1, Interface::Vocabulary::ATTR_VALUE_CACHE_ALGORITHM_HASHING},
    {2, Interface::Vocabulary::ATTR_VALUE_CACHE_ALGORITHM_HASHING2},
    {3, Interface::Vocabulary::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL},
    {4, Interface::Vocabulary::ATTR_VALUE_CACHE_ALGORITHM_SIMPLE},
};

/// In blocks.
inline constexpr Core::Choice kCacheLineSizes[] = {
    {32, Interface::Vocabulary::ATTR_VALUE_CACHE_LINE_SIZE_32},
    {64, Interface::Vocabulary::ATTR_VALUE_CACHE_LINE_SIZE_64},
    {128, Interface::Vocabulary::ATTR_VALUE_CACHE_LINE_SIZE_128},
    {256, Interface::Vocabulary::ATTR_VALUE_CACHE_LINE_SIZE_256},
    {512, Interface::Vocabulary::ATTR_VALUE_CACHE_LINE_SIZE_512},
};

inline constexpr std::uint8_t kWriteThrough = 2;
inline constexpr Core::Choice kCacheWritePolicies[] = {
    {1, Interface::Vocabulary::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY},
    {kWriteThrough, Interface::Vocabulary::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH},
    {3, Interface::Vocabulary::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK},
};

} // namespace Schema
