#include "operations/diagnostics/dump/hex_text.h"

#include "commands/dictionary/type_proxy.h"
#include "common/hex.h"

std::string formatHexByte(std::uint8_t value)
{
    return "0x" + byteToHex(value);
}

std::string formatHexWord(std::uint16_t value)
{
    return "0x" + wordToHex(value);
}

std::string formatHexDWord(std::uint32_t value)
{
    return "0x" + dwordToHex(value);
}

std::string formatHexNumbers(Common::ByteView bytes, std::uint32_t width)
{
    return HexNumbersTypeProxy({}, width).toString(bytes.data(), bytes.size());
}

std::string formatHexBytes(Common::ByteView bytes)
{
    return formatHexNumbers(bytes, sizeof(std::uint8_t));
}

std::string formatHexWords(Common::ByteView bytes)
{
    return formatHexNumbers(bytes, sizeof(std::uint16_t));
}

std::string formatHexDWords(Common::ByteView bytes)
{
    return formatHexNumbers(bytes, sizeof(std::uint32_t));
}

std::string formatHexQWords(Common::ByteView bytes)
{
    return formatHexNumbers(bytes, sizeof(std::uint64_t));
}
