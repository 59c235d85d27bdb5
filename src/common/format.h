#pragma once

#include <cstdarg>
#include <string>

namespace Common {

/// printf into a text of whatever length it takes.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);
[[gnu::format(printf, 1, 0)]] std::string formatArguments(const char* pattern, std::va_list arguments);

} // namespace Common
