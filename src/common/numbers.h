#pragma once

// Numbers travel through the system as decimal texts.

#include "common/little_endian.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Skips white space, takes one sign and reads digits up to the first other character; 0 without digits.
/// Never fails: a number that is too large wraps. Whoever must refuse a bad number tests the text first.
std::uint64_t StringToUInt64(std::string_view text);
std::uint32_t StringToUInt32(std::string_view text);
std::uint16_t StringToUInt16(std::string_view text);
std::uint8_t StringToUInt8(std::string_view text);
std::uint64_t parseUInt64(std::string_view text);

/// The number with which the text begins, or 0.
double textToDouble(std::string_view text);
float stringToFloat(std::string_view text);

std::uint8_t RoundToMultipleOfFive(std::uint8_t value);

namespace Common {

/// Reads as StringToUInt64 does, wrapping in the width of T.
template <std::integral T>
T toNumber(std::string_view text)
{
    return static_cast<T>(StringToUInt64(text));
}

template <std::integral T>
void parseDecimal(T& value, std::string_view text)
{
    value = toNumber<T>(text);
}

/// In decimal, also for an 8-bit value.
template <std::integral T>
std::string toString(T value)
{
    return std::to_string(value);
}

template <std::integral T, std::endian Order>
std::string toString(StoredInteger<T, Order> value)
{
    return std::to_string(value.value());
}

/// One or more decimal digits and nothing else.
bool isDecimal(std::string_view text);

} // namespace Common
