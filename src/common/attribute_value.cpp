#include "common/attribute_value.h"

#include "common/wipe.h"

namespace Core {
namespace {

template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

AttributeValue::AttributeValue() : m_value(std::string()) {}
AttributeValue::AttributeValue(std::string text) : m_value(std::move(text)) {}
AttributeValue::AttributeValue(std::string_view text) : AttributeValue(std::string(text)) {}
AttributeValue::AttributeValue(const char* text) : AttributeValue(std::string(text ? text : "")) {}
AttributeValue::AttributeValue(Holder holder) : m_value(std::move(holder)) {}

AttributeValue::AttributeValue(const AttributeValue& other)
{
    if (const auto* text = other.get<std::string>())
        m_value = *text;
    else if (const Holder& holder = std::get<Holder>(other.m_value))
        m_value = holder->clone();
}

AttributeValue::AttributeValue(AttributeValue&& other) noexcept : m_value(Holder())
{
    m_value.swap(other.m_value);
}
AttributeValue::~AttributeValue() = default;

void AttributeValue::wipe()
{
    if (auto* text = std::get_if<std::string>(&m_value))
        Common::wipe(*text);
}

AttributeValue& AttributeValue::operator=(AttributeValue other) noexcept
{
    m_value = std::move(other.m_value);
    return *this;
}

std::string AttributeValue::toString() const
{
    return std::visit(Overloaded{[](const std::string& text) { return text; },
                                 [](const Holder& holder) { return holder ? holder->toString() : std::string(); }},
                      m_value);
}

bool AttributeValue::isEmpty() const
{
    return std::visit(Overloaded{[](const std::string& text) { return text.empty(); },
                                 [](const Holder& holder) { return !holder || holder->isEmpty(); }},
                      m_value);
}

bool AttributeValue::hasValue() const
{
    const auto* holder = std::get_if<Holder>(&m_value);
    return !holder || *holder;
}

const std::type_info& AttributeValue::type() const
{
    return std::visit(Overloaded{[](const std::string&) -> const std::type_info& { return typeid(std::string); },
                                 [](const Holder& holder) -> const std::type_info& {
                                     return holder ? holder->type() : typeid(void);
                                 }},
                      m_value);
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    if (const auto* text = get<std::string>()) {
        const auto* otherText = other.get<std::string>();
        return otherText && *text == *otherText;
    }
    const auto& holder = std::get<Holder>(m_value);
    const auto* otherHolder = std::get_if<Holder>(&other.m_value);
    return holder && otherHolder && holder->equals(otherHolder->get());
}

} // namespace Core
