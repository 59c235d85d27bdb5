#pragma once

#include "common/containers.h"
#include "common/format.h"

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

/// Holders of one value of any copyable type.
namespace Common::Any {

/// How a held type reads and compares. A type with other needs specialises it, next to its own definition.
template <typename T>
struct Traits {
    static std::string toString([[maybe_unused]] const T& value)
    {
        if constexpr (std::is_same_v<T, std::string>)
            return value;
        else if constexpr (std::is_arithmetic_v<T>)
            return std::to_string(value);
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            return value ? value : "";
        else if constexpr (std::is_pointer_v<T>)
            return std::to_string(reinterpret_cast<std::uintptr_t>(value));
        else if constexpr (requires { value.toString(); })
            return value.toString();
        else
            return {};
    }

    static bool equal([[maybe_unused]] const T& left, [[maybe_unused]] const T& right)
    {
        if constexpr (std::equality_comparable<T>)
            return left == right;
        else
            return false;
    }
};

template <typename T>
struct Traits<shared_ptr<T>> {
    static std::string toString(const shared_ptr<T>& pointer)
    {
        return Common::format("%llx:%lx", reinterpret_cast<unsigned long long>(pointer.get()), pointer.use_count());
    }

    static bool equal(const shared_ptr<T>& left, const shared_ptr<T>& right) { return left == right; }
};

template <typename T>
struct Traits<list<T>> {
    /// The texts of the elements, with a blank between neighbours.
    static std::string toString(const list<T>& elements)
    {
        std::string text;
        for (const T& element : elements)
            text += (&element == &elements.front() ? "" : " ") + Traits<T>::toString(element);
        return text;
    }

    /// Tests membership, not order or multiplicity: [a, a, b] equals [b, b, a].
    static bool equal(const list<T>& left, const list<T>& right)
    {
        const auto isInRight = [&](const T& element) {
            return std::any_of(right.begin(), right.end(),
                               [&](const T& other) { return Traits<T>::equal(element, other); });
        };
        return left.size() == right.size() && std::all_of(left.begin(), left.end(), isInRight);
    }
};

class ValueInterface {
public:
    virtual ~ValueInterface() = default;

    virtual const std::type_info& type() const = 0;
    virtual std::unique_ptr<ValueInterface> clone() const = 0;
    virtual std::string toString() const = 0;

    /// False for null and for a holder of another type.
    virtual bool equals(const ValueInterface* other) const = 0;

    /// A list is empty without elements, anything else when its text is.
    virtual bool isEmpty() const = 0;
};

template <typename T>
class Value final : public ValueInterface {
public:
    explicit Value(T value) : m_value(std::move(value)) {}

    T& value() { return m_value; }
    const T& value() const { return m_value; }

    const std::type_info& type() const override { return typeid(T); }
    std::unique_ptr<ValueInterface> clone() const override { return std::make_unique<Value>(m_value); }
    std::string toString() const override { return Traits<T>::toString(m_value); }

    bool equals(const ValueInterface* other) const override
    {
        return other && other->type() == type() && Traits<T>::equal(m_value, static_cast<const Value*>(other)->m_value);
    }

    bool isEmpty() const override
    {
        if constexpr (requires { m_value.front(); })
            return m_value.empty();
        else
            return toString().empty();
    }

private:
    T m_value;
};

// The everyday holders are compiled once, in any.cpp.
extern template class Value<std::string>;
extern template class Value<std::uint8_t>;
extern template class Value<std::uint16_t>;
extern template class Value<std::uint32_t>;
extern template class Value<std::uint64_t>;
extern template class Value<int>;

} // namespace Common::Any
