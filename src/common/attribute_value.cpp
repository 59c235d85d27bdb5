#include "common/attribute_value.h"

namespace Core {

AttributeValue::AttributeValue() : AttributeValue(std::string()) {}
AttributeValue::AttributeValue(std::string text) : AttributeValue(holding(std::move(text))) {}
AttributeValue::AttributeValue(std::string_view text) : AttributeValue(std::string(text)) {}
AttributeValue::AttributeValue(const char* text) : AttributeValue(std::string(text ? text : "")) {}
AttributeValue::AttributeValue(Holder holder) : m_value(std::move(holder)) {}
AttributeValue::AttributeValue(const AttributeValue& other) : m_value(other.m_value ? other.m_value->clone() : nullptr)
{}
AttributeValue::AttributeValue(AttributeValue&& other) noexcept = default;
AttributeValue::~AttributeValue() = default;

AttributeValue& AttributeValue::operator=(AttributeValue other) noexcept
{
    m_value = std::move(other.m_value);
    return *this;
}

std::string AttributeValue::toString() const
{
    return m_value ? m_value->toString() : std::string();
}

bool AttributeValue::isEmpty() const
{
    return !m_value || m_value->isEmpty();
}

const std::type_info& AttributeValue::type() const
{
    return m_value ? m_value->type() : typeid(void);
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    return m_value && m_value->equals(other.m_value.get());
}

} // namespace Core
