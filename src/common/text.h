#pragma once

// Texts are bytes. White space and letters are those of ASCII, whatever the locale.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// White space, and the zero character with which devices pad their texts.
bool IsTrimmable(int character);

/// Space, tab, carriage return and line feed only.
bool IsBlank(char character);

std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

/// The index of the first element equal to `text`, or the number of elements.
std::size_t FindStringIndex(std::span<const char* const> texts, std::string_view text);

/// The stem of default file names.
std::string GetApplicationName();

namespace Common {

bool equalsIgnoringCase(std::string_view left, std::string_view right);
bool containsText(std::string_view text, std::string_view part);

/// How many bytes the character at `at` of `text` takes: a whole UTF-8 sequence, or one byte where none begins (an
/// ASCII character, a stray byte, a sequence cut short or written too long). `at` is inside `text`.
std::size_t characterLength(std::string_view text, std::size_t at);

/// The pieces between separators, empty ones included: n separators give n + 1 pieces.
std::vector<std::string> split(std::string_view text, std::string_view separator);

template <typename Texts>
std::string join(const Texts& texts, std::string_view separator)
{
    std::string joined;
    std::string_view glue;
    for (const auto& text : texts) {
        joined.append(glue).append(text);
        glue = separator;
    }
    return joined;
}

/// Replaces every occurrence, from left to right, without searching what it has put in.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace Common
