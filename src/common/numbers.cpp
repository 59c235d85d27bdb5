#include "common/numbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

} // namespace

std::uint64_t StringToUInt64(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    std::uint64_t value = 0;
    for (const char digit : text.substr(0, text.find_first_not_of(kDigits)))
        value = value * 10 + (digit - '0');
    return negative ? 0 - value : value;
}

std::uint32_t StringToUInt32(std::string_view text)
{
    return Common::toNumber<std::uint32_t>(text);
}
std::uint16_t StringToUInt16(std::string_view text)
{
    return Common::toNumber<std::uint16_t>(text);
}
std::uint8_t StringToUInt8(std::string_view text)
{
    return Common::toNumber<std::uint8_t>(text);
}
std::uint64_t parseUInt64(std::string_view text)
{
    return StringToUInt64(text);
}

double textToDouble(std::string_view text)
{
    return std::strtod(std::string(text).c_str(), nullptr);
}

float stringToFloat(std::string_view text)
{
    return static_cast<float>(textToDouble(text));
}

std::uint8_t RoundToMultipleOfFive(std::uint8_t value)
{
    return static_cast<std::uint8_t>((value + 2) / 5 * 5);
}

bool Common::isDecimal(std::string_view text)
{
    return !text.empty() && text.find_first_not_of(kDigits) == std::string_view::npos;
}
