#pragma once

#include "common/any.h"
#include "common/little_endian.h"

#include <variant>

namespace Core {

/// The value of an attribute: a text, a number or an object of any copyable type. Copies are deep.
///
/// Texts, numbers, lists, maps and pairs convert to it; anything else comes in through `holding`.
class AttributeValue {
public:
    /// The empty text.
    AttributeValue();

    // Every kind of text is copied and held as a std::string. Null is the empty text.
    AttributeValue(std::string text);
    AttributeValue(std::string_view text);
    AttributeValue(const char* text);

    /// Keeps the type of the number; an 8-bit one reads as a number too. A flag is a term, never a bool.
    template <typename Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>) AttributeValue(Number number)
        : AttributeValue(holding(number))
    {}

    template <typename Number, std::endian Order>
    AttributeValue(Common::StoredInteger<Number, Order> number) : AttributeValue(number.value())
    {}

    template <typename Element>
    AttributeValue(Common::list<Element> elements) : AttributeValue(holding(std::move(elements)))
    {}

    template <typename Object>
    AttributeValue(Common::shared_ptr<Object> object) : AttributeValue(holding(std::move(object)))
    {}

    template <std::same_as<AttributeValue> Self>
    AttributeValue(Common::map<std::string, Self> attributes) : AttributeValue(holding(std::move(attributes)))
    {}

    template <std::same_as<AttributeValue> Self>
    explicit AttributeValue(Common::pair<std::string, Self> attribute) : AttributeValue(holding(std::move(attribute)))
    {}

    /// Holds exactly a T. What a pointer points to is neither copied nor owned: it must outlive every copy.
    template <typename T>
    static AttributeValue holding(T value)
    {
        if constexpr (std::is_same_v<T, std::string>)
            return AttributeValue(std::move(value));
        else
            return AttributeValue(Holder(std::make_unique<Common::Any::Value<T>>(std::move(value))));
    }

    /// A value without a holder. It reads as the empty text and equals nothing, not even itself.
    static AttributeValue none() { return AttributeValue(Holder()); }

    AttributeValue(const AttributeValue& other);
    /// Leaves `other` without a holder.
    AttributeValue(AttributeValue&& other) noexcept;
    AttributeValue& operator=(AttributeValue other) noexcept;
    ~AttributeValue();

    /// Empty for a map and a pair.
    std::string toString() const;

    /// Whether there is nothing to publish: a list without elements, or anything else with an empty text.
    bool isEmpty() const;

    bool hasValue() const;

    /// That of void without a holder.
    const std::type_info& type() const;

    /// The held object, or null when it is not exactly a T.
    template <typename T>
    const T* get() const
    {
        if constexpr (std::is_same_v<T, std::string>) {
            return std::get_if<std::string>(&m_value);
        } else {
            const auto* holder = std::get_if<Holder>(&m_value);
            return holder && *holder && (*holder)->type() == typeid(T)
                       ? &static_cast<const Common::Any::Value<T>&>(**holder).value()
                       : nullptr;
        }
    }

    template <typename T>
    T* get()
    {
        return const_cast<T*>(std::as_const(*this).template get<T>());
    }

    /// For a secret: zero-fills a held text, which is then empty. Any other value stays as it is.
    void wipe();

    /// Needs the same held type: the number 1 does not equal the text "1".
    bool operator==(const AttributeValue& other) const;

private:
    using Holder = std::unique_ptr<Common::Any::ValueInterface>;

    explicit AttributeValue(Holder holder);

    // Nearly every value is a text: it is kept in place, which spares each one a holder of its own. A null holder is
    // the value without one.
    std::variant<Holder, std::string> m_value;
};

using Attribute = Common::pair<std::string, AttributeValue>;
using AttributeMap = Common::map<std::string, AttributeValue>;
using AttributeValueList = Common::list<AttributeValue>;

} // namespace Core
