#include "script/language/statement.h"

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
    return m_isSecret ? "" : m_rawValue;
}

std::string CommandType::toString() const
{
    return std::string(eCommandString(m_type)) + " = " + printableValue();
}

void CommandType::print() const
{
    std::printf("%-30s\"%s\"\n", std::string(eCommandString(m_type)).c_str(), m_isSecret ? "" : m_text.c_str());
}
