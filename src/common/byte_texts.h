#pragma once

// Byte layouts that have a text form.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The bytes that are digits or full stops: a version field "V1.20" gives "1.20".
std::string DigitsAndDotsFromBytes(std::span<const std::uint8_t> bytes);

/// False unless the text begins with four numbers of 0 to 255. The bytes are written either way.
bool IPv4TextToBytes(std::span<std::uint8_t, 4> bytes, std::string_view text);
std::string BytesToIPv4Text(std::span<const std::uint8_t, 4> bytes);

/// The four bytes in the order in which they lie in memory.
std::string BytesToIPv4Text(std::uint32_t packedBytes);
std::string BytesToMacText(std::span<const std::uint8_t, 6> bytes);
