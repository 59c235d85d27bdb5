#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace Common {

/// A text that keeps its letter case but ignores it in comparisons and searches.
class CaseInsensitiveString {
public:
    static constexpr std::size_t npos = std::string::npos;

    CaseInsensitiveString() = default;
    CaseInsensitiveString(std::string text) : m_text(std::move(text)) {}
    CaseInsensitiveString(const char* text) : m_text(text) {}
    CaseInsensitiveString(char character) : m_text(1, character) {}
    CaseInsensitiveString(const char* characters, std::size_t count) : m_text(characters, count) {}
    CaseInsensitiveString(std::string_view text, std::size_t start, std::size_t count)
        : m_text(text.substr(start, count))
    {}

    const std::string& str() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }
    std::size_t length() const { return m_text.length(); }
    char operator[](std::size_t index) const { return m_text[index]; }
    CaseInsensitiveString substr(std::size_t start, std::size_t count = npos) const
    {
        return m_text.substr(start, count);
    }

    void clear() { m_text.clear(); }
    CaseInsensitiveString& operator+=(const CaseInsensitiveString& tail);
    CaseInsensitiveString& replace(std::size_t start, std::size_t count, const CaseInsensitiveString& replacement);

    std::size_t find(const CaseInsensitiveString& needle, std::size_t start = 0) const;
    std::size_t find(const char* needle, std::size_t start, std::size_t count) const;
    std::size_t rfind(const CaseInsensitiveString& needle, std::size_t start = npos) const;
    std::size_t rfind(const char* needle, std::size_t start, std::size_t count) const;

    /// The one search that respects letter case.
    std::size_t find(const char* needle, std::size_t start = 0) const { return m_text.find(needle, start); }

    bool operator==(const CaseInsensitiveString& other) const;
    std::weak_ordering operator<=>(const CaseInsensitiveString& other) const;

    friend CaseInsensitiveString operator+(CaseInsensitiveString head, const CaseInsensitiveString& tail)
    {
        return head += tail;
    }

private:
    std::string m_text;
};

} // namespace Common
