#pragma once

// Tables that translate between the firmware's numbers and the vocabulary.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Core {

/// A code (or a bit mask) and the attribute value that stands for it.
struct Choice {
    std::uint32_t code;
    const char* value;
};

/// The bits of a word that make a boolean attribute true when any of them is set.
struct FlagBit {
    std::uint64_t mask;
    const char* name;
};

/// The value of the first row with that code. The default fallback is a text that AddAttribute does not publish.
const char* valueFor(std::span<const Choice> choices, std::uint32_t code, const char* fallback = "");

/// The code of the first row with that value.
std::optional<std::uint32_t> codeFor(std::span<const Choice> choices, std::string_view value);

/// The values of the rows whose code shares a bit with `word`, in table order.
std::vector<const char*> valuesForBits(std::span<const Choice> choices, std::uint32_t word);

} // namespace Core
