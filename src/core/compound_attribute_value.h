#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view COMPOUND_ATTRIBUTE_VALUE_DELIMITER = "*-*";

/// Texts in the order added, which can travel as one attribute text. Without duplicates, a small ordered set.
class CompoundAttributeValue {
public:
    enum class Duplicates { Dropped, Allowed };

    explicit CompoundAttributeValue(Duplicates duplicates = Duplicates::Dropped) : m_duplicates(duplicates) {}
    CompoundAttributeValue(std::string_view text, Duplicates duplicates) : m_duplicates(duplicates) { Parse(text); }

    const std::vector<std::string>& Values() const { return m_values; }
    std::size_t Count() const { return m_values.size(); }
    bool Contains(std::string_view value) const;

    /// As many elements, and each of these among the other's; neither order nor multiplicity counts.
    bool Equals(const CompoundAttributeValue& other) const;

    void Add(std::string_view value);
    void AddAll(const CompoundAttributeValue& other);
    void AddAll(std::string_view text) { Parse(text); }
    void RemoveAll(const CompoundAttributeValue& other);
    void RemoveAll(std::string_view text) { RemoveAll(CompoundAttributeValue(text, Duplicates::Dropped)); }
    void Clear() { m_values.clear(); }

    /// An empty delimiter stands for the standard one.
    std::string ToString(std::string_view delimiter = {}) const;

    /// Adds what stands between the standard delimiters, empty parts too. An empty text has no parts.
    void Parse(std::string_view text);

private:
    std::vector<std::string> m_values;
    Duplicates m_duplicates;
};
