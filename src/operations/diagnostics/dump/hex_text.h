#pragma once

// Numbers as a report shows them: "0x", then two upper-case digits for each byte, with one blank between numbers.

#include "common/byte_view.h"

std::string formatHexByte(std::uint8_t value);
std::string formatHexWord(std::uint16_t value);
std::string formatHexDWord(std::uint32_t value);

/// Little-endian numbers of `width` bytes each. Bytes that do not make a whole number are not shown.
std::string formatHexNumbers(Common::ByteView bytes, std::uint32_t width);

std::string formatHexBytes(Common::ByteView bytes);
std::string formatHexWords(Common::ByteView bytes);
std::string formatHexDWords(Common::ByteView bytes);
std::string formatHexQWords(Common::ByteView bytes);
