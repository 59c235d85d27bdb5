#include "common/text.h"

#include <algorithm>
#include <cctype>

namespace {

template <typename Mapping>
std::string mapCharacters(std::string_view text, Mapping mapping)
{
    std::string mapped(text);
    std::transform(mapped.begin(), mapped.end(), mapped.begin(), mapping);
    return mapped;
}

/// What a UTF-8 lead byte begins: the sequence's length, and the range of its first continuation byte, which rules out
/// overlong forms, surrogates and code points past U+10FFFF. A byte that leads no sequence is a character of its own.
struct Sequence {
    std::size_t length = 1;
    int lowest = 0x80;
    int highest = 0xBF;
};

Sequence sequenceOf(int lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {.length = 2};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {.length = 3, .lowest = lead == 0xE0 ? 0xA0 : 0x80, .highest = lead == 0xED ? 0x9F : 0xBF};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {.length = 4, .lowest = lead == 0xF0 ? 0x90 : 0x80, .highest = lead == 0xF4 ? 0x8F : 0xBF};
    return {};
}

} // namespace

bool IsTrimmable(int character)
{
    return character == '\0' || std::isspace(static_cast<unsigned char>(character));
}

bool IsBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

std::string TrimLeft(std::string_view text)
{
    return {std::find_if_not(text.begin(), text.end(), IsTrimmable), text.end()};
}

std::string TrimRight(std::string_view text)
{
    return {text.begin(), std::find_if_not(text.rbegin(), text.rend(), IsTrimmable).base()};
}

std::string Trim(std::string_view text)
{
    return TrimLeft(TrimRight(text));
}

std::string ToLower(std::string_view text)
{
    return mapCharacters(text, [](unsigned char character) { return std::tolower(character); });
}

std::string ToUpper(std::string_view text)
{
    return mapCharacters(text, [](unsigned char character) { return std::toupper(character); });
}

std::size_t FindStringIndex(std::span<const char* const> texts, std::string_view text)
{
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
}

std::string GetApplicationName()
{
    return "application.exe";
}

namespace Common {

bool equalsIgnoringCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(
        left, right, [](unsigned char one, unsigned char other) { return std::tolower(one) == std::tolower(other); });
}

bool containsText(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    while (!separator.empty()) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos)
            break;
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    return join(split(text, from), to);
}

} // namespace Common

std::size_t Common::characterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const Sequence sequence = sequenceOf(byte(at));
    if (sequence.length == 1 || text.size() - at < sequence.length)
        return 1;
    if (byte(at + 1) < sequence.lowest || byte(at + 1) > sequence.highest)
        return 1;
    for (std::size_t next = at + 2; next < at + sequence.length; ++next) {
        if (byte(next) < 0x80 || byte(next) > 0xBF)
            return 1;
    }
    return sequence.length;
}
