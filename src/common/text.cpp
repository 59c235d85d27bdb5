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
