#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Common {

/// One row of a table between the codes of a device and the texts that stand for them.
struct Choice {
    std::uint32_t code;
    const char* text;
};

/// The text of the first row with that code.
constexpr const char* choiceText(std::span<const Choice> table, std::uint32_t code, const char* fallback = "")
{
    for (const Choice& row : table) {
        if (row.code == code)
            return row.text;
    }
    return fallback;
}

/// The code of the first row with that text.
constexpr std::optional<std::uint32_t> choiceCode(std::span<const Choice> table, std::string_view text)
{
    for (const Choice& row : table) {
        if (row.text == text)
            return row.code;
    }
    return std::nullopt;
}

} // namespace Common
