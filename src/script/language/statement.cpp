#include "script/language/statement.h"

#include "script/language/secret_keywords.h"

#include <algorithm>
#include <cstdio>

std::string_view CommandType::eCommandString(eCommand kind)
{
#define NAME(name) #name,
    static constexpr std::string_view kNames[] = {STATEMENT_KINDS(NAME)};
#undef NAME
    return kNames[kind];
}

std::string CommandType::printableValue() const
{
    return shown(m_rawValue);
}

std::string CommandType::shown(std::string_view text, std::size_t from) const
{
    return m_isSecret ? ""
                      : std::string(upToSecretKeyword(text).substr(0, m_shownLength - std::min(from, m_shownLength)));
}

std::string CommandType::toString() const
{
    // Errors quote it, so a statement of the script is named by its keyword, not by the name of its kind.
    const std::string_view name = m_keyword.empty() ? eCommandString(m_type) : m_keyword;
    return std::string(name) + " = " + printableValue();
}

void CommandType::print() const
{
    std::printf("%-30s\"%s\"\n", std::string(eCommandString(m_type)).c_str(), shown(m_text).c_str());
}
