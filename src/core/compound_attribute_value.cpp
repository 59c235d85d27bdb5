#include "core/compound_attribute_value.h"

#include "common/containers.h"
#include "common/text.h"

bool CompoundAttributeValue::Contains(std::string_view value) const
{
    return Common::contains(m_values, value);
}

bool CompoundAttributeValue::Equals(const CompoundAttributeValue& other) const
{
    return Count() == other.Count() && std::all_of(m_values.begin(), m_values.end(),
                                                   [&](const std::string& value) { return other.Contains(value); });
}

void CompoundAttributeValue::Add(std::string_view value)
{
    if (m_duplicates == Duplicates::Allowed || !Contains(value))
        m_values.emplace_back(value);
}

void CompoundAttributeValue::AddAll(const CompoundAttributeValue& other)
{
    const std::vector<std::string> added = other.m_values; // `other` may be this object.
    for (const std::string& value : added)
        Add(value);
}

void CompoundAttributeValue::RemoveAll(const CompoundAttributeValue& other)
{
    const CompoundAttributeValue removed = other; // `other` may be this object.
    std::erase_if(m_values, [&](const std::string& value) { return removed.Contains(value); });
}

std::string CompoundAttributeValue::ToString(std::string_view delimiter) const
{
    return Common::join(m_values, delimiter.empty() ? COMPOUND_ATTRIBUTE_VALUE_DELIMITER : delimiter);
}

void CompoundAttributeValue::Parse(std::string_view text)
{
    if (text.empty())
        return;
    for (const std::string& part : Common::split(text, COMPOUND_ATTRIBUTE_VALUE_DELIMITER))
        Add(part);
}
