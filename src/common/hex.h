#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writing: upper case, all the digits of the type, the most significant first, no prefix.

/// The digit of each value of a nibble.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string byteToHex(std::uint8_t value);
std::string wordToHex(std::uint16_t value);
std::string dwordToHex(std::uint32_t value);
std::string bytesToHex(std::span<const std::uint8_t> bytes, std::string_view separator = "");

/// Empty for a null pointer.
std::string bytesToHex(const void* data, std::size_t length, std::string_view separator = "");

// Reading

enum HexStatus { HEX_OK = 0, HEX_EMPTY = 1, HEX_TOO_LONG = 2, HEX_BAD_DIGIT = 4 };

/// Takes one to eight digits, up to the first zero character, and no prefix. With HEX_BAD_DIGIT, `value` is that of
/// the digits to the right of the offender; the other failures leave it alone.
HexStatus HexStringToUInt32(std::string_view text, std::uint32_t& value);

/// The value of the digits with which the text ends, at most 16 of them. So a prefix does no harm; 0 without digits.
std::uint64_t HexStringToUInt64(std::string_view text);

template <std::unsigned_integral T>
T HexTextToValue(std::string_view text)
{
    return static_cast<T>(HexStringToUInt64(text));
}

std::uint8_t HexStringToByte(std::string_view text);

/// One byte for each two characters, and one for a last odd character.
std::string HexStringToBytes(std::string_view text);

/// Converts whole pairs of characters, as many as fit, and leaves the rest of `buffer` alone.
void HexStringToBuffer(std::string_view text, std::span<std::uint8_t> buffer);
