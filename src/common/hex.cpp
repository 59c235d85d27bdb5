#include "common/hex.h"

#include "common/byte_view.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::size_t kDigitsPerByte = 2;

/// The run of hexadecimal digits with which the text ends.
std::string_view trailingDigits(std::string_view text)
{
    const std::size_t lastOther = text.find_last_not_of("0123456789abcdefABCDEF");
    return lastOther == std::string_view::npos ? text : text.substr(lastOther + 1);
}

/// All the digits of the type: a dump of a large area formats hundreds of thousands of them.
template <typename Number>
std::string toHex(Number value)
{
    std::string text(kDigitsPerByte * sizeof(Number), '0');
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4)
        *digit = kHexDigits[value & 0x0F];
    return text;
}

} // namespace

std::string byteToHex(std::uint8_t value)
{
    return toHex(value);
}
std::string wordToHex(std::uint16_t value)
{
    return toHex(value);
}
std::string dwordToHex(std::uint32_t value)
{
    return toHex(value);
}
std::string bytesToHex(std::span<const std::uint8_t> bytes, std::string_view separator)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += separator;
        text += {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    }
    return text;
}

std::string bytesToHex(const void* data, std::size_t length, std::string_view separator)
{
    return bytesToHex(Common::ByteView(data, length).span(), separator);
}

HexStatus HexStringToUInt32(std::string_view text, std::uint32_t& value)
{
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return HEX_EMPTY;
    if (text.size() > kDigitsPerByte * sizeof(value))
        return HEX_TOO_LONG;

    value = HexTextToValue<std::uint32_t>(text);
    return trailingDigits(text) == text ? HEX_OK : HEX_BAD_DIGIT;
}

std::uint64_t HexStringToUInt64(std::string_view text)
{
    std::uint64_t value = 0;
    const std::string_view digits = trailingDigits(text);
    const char* end = digits.data() + digits.size();
    std::from_chars(end - std::min(digits.size(), kDigitsPerByte * sizeof(value)), end, value, 16);
    return value;
}

std::uint8_t HexStringToByte(std::string_view text)
{
    return HexTextToValue<std::uint8_t>(text);
}

std::string HexStringToBytes(std::string_view text)
{
    std::string bytes;
    for (std::size_t start = 0; start < text.size(); start += kDigitsPerByte)
        bytes += static_cast<char>(HexStringToByte(text.substr(start, kDigitsPerByte)));
    return bytes;
}

void HexStringToBuffer(std::string_view text, std::span<std::uint8_t> buffer)
{
    text.remove_suffix(text.size() % kDigitsPerByte);
    Common::storeBytes(buffer, 0, Common::bytesOfText(HexStringToBytes(text)));
}
