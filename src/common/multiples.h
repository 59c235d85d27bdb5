#pragma once

// Arithmetic on steps and alignments. A step of 0 counts as 1.

#include <algorithm>
#include <cstdint>
#include <numeric>

constexpr std::uint64_t leastCommonMultiple(std::uint64_t a, std::uint64_t b)
{
    return std::lcm(std::max<std::uint64_t>(a, 1), std::max<std::uint64_t>(b, 1));
}

constexpr std::uint64_t loweredToMultiple(std::uint64_t value, std::uint64_t step)
{
    return step == 0 ? value : value - value % step;
}

constexpr std::uint64_t raisedToMultiple(std::uint64_t value, std::uint64_t step)
{
    return step == 0 || value % step == 0 ? value : loweredToMultiple(value, step) + step;
}
