#include "common/format.h"

#include <cstdio>

namespace Common {

std::string format(const char* pattern, ...)
{
    std::va_list arguments;
    va_start(arguments, pattern);
    std::string text = formatArguments(pattern, arguments);
    va_end(arguments);
    return text;
}

[[gnu::nonnull(1)]] std::string formatArguments(const char* pattern, std::va_list arguments)
{
    std::va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, measured);
    va_end(measured);
    if (length <= 0)
        return {};

    std::string text(length, '\0');
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    return text;
}

} // namespace Common
