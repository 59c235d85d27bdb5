#include "script/language/statement.h"

#include "script/language/secret_keywords.h"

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
    return m_isSecret ? "" : std::string(upToSecretKeyword(m_rawValue));
}

std::string CommandType::toString() const
{
    return std::string(eCommandString(m_type)) + " = " + printableValue();
}

void CommandType::print() const
{
    const std::string shown = m_isSecret ? "" : std::string(upToSecretKeyword(m_text));
    std::printf("%-30s\"%s\"\n", std::string(eCommandString(m_type)).c_str(), shown.c_str());
}
