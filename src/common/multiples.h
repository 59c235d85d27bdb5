#pragma once

// Arithmetic on steps and alignments. A step of 0 counts as 1.

#include <algorithm>
#include <cstdint>
#include <numeric>

/// Unlike std::lcm this is defined when the result does not fit: it wraps, as it does for a drive that reports
/// nonsense.
constexpr std::uint64_t leastCommonMultiple(std::uint64_t a, std::uint64_t b)
{
    a = std::max<std::uint64_t>(a, 1);
    b = std::max<std::uint64_t>(b, 1);
    return a / std::gcd(a, b) * b;
}

constexpr std::uint64_t loweredToMultiple(std::uint64_t value, std::uint64_t step)
{
    return step == 0 ? value : value - value % step;
}

constexpr std::uint64_t raisedToMultiple(std::uint64_t value, std::uint64_t step)
{
    return step == 0 || value % step == 0 ? value : loweredToMultiple(value, step) + step;
}
