#include "core/choice.h"

namespace Core {

const char* valueFor(std::span<const Choice> choices, std::uint32_t code, const char* fallback)
{
    for (const Choice& choice : choices) {
        if (choice.code == code)
            return choice.value;
    }
    return fallback;
}

std::optional<std::uint32_t> codeFor(std::span<const Choice> choices, std::string_view value)
{
    for (const Choice& choice : choices) {
        if (choice.value == value)
            return choice.code;
    }
    return std::nullopt;
}

std::vector<const char*> valuesForBits(std::span<const Choice> choices, std::uint32_t word)
{
    std::vector<const char*> values;
    for (const Choice& choice : choices) {
        if (choice.code & word)
            values.push_back(choice.value);
    }
    return values;
}

} // namespace Core
