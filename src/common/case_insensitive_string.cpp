#include "common/case_insensitive_string.h"

#include "common/text.h"

namespace Common {

CaseInsensitiveString& CaseInsensitiveString::operator+=(const CaseInsensitiveString& tail)
{
    m_text += tail.m_text;
    return *this;
}

CaseInsensitiveString& CaseInsensitiveString::replace(std::size_t start, std::size_t count,
                                                      const CaseInsensitiveString& replacement)
{
    m_text.replace(start, count, replacement.m_text);
    return *this;
}

std::size_t CaseInsensitiveString::find(const CaseInsensitiveString& needle, std::size_t start) const
{
    return ToLower(m_text).find(ToLower(needle.m_text), start);
}

std::size_t CaseInsensitiveString::find(const char* needle, std::size_t start, std::size_t count) const
{
    return find(CaseInsensitiveString(needle, count), start);
}

std::size_t CaseInsensitiveString::rfind(const CaseInsensitiveString& needle, std::size_t start) const
{
    return ToLower(m_text).rfind(ToLower(needle.m_text), start);
}

std::size_t CaseInsensitiveString::rfind(const char* needle, std::size_t start, std::size_t count) const
{
    return rfind(CaseInsensitiveString(needle, count), start);
}

bool CaseInsensitiveString::operator==(const CaseInsensitiveString& other) const
{
    return equalsIgnoringCase(m_text, other.m_text);
}

std::weak_ordering CaseInsensitiveString::operator<=>(const CaseInsensitiveString& other) const
{
    return ToLower(m_text) <=> ToLower(other.m_text);
}

} // namespace Common
