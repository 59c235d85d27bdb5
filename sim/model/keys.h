#pragma once

#include "sim/model/bytes.h"

#include <array>
#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace Sim {

enum class Presence {
    Optional, ///< Written only when it differs from the default.
    Always,   ///< May be left out, but is always written.
    Required,
};

/// How the machine file spells one value of an enumeration.
template <typename Enum>
struct Spelling {
    Enum value;
    std::string_view text;
};

/// One place in the machine file, which is being either read or written.
///
/// An object lists its keys once, in `void describe(Keys& keys)`, and that list serves both directions:
///
///     keys("slot", slot, Presence::Required);
///     keys("serial", serial);
///
/// A value is a bool, an integer, a string, bytes (`Bytes` or an array of them; hexadecimal text in the file), an
/// object with `describe`, or an optional, vector or map (by string or integer) of these. A key that no one lists is
/// refused.
class Keys {
public:
    virtual ~Keys() = default;

    template <typename T>
    void operator()(std::string_view name, T& member, Presence presence = Presence::Optional)
    {
        key(name, presence, [&](Keys& inner) { inner.value(member); });
    }

    template <typename Enum, std::size_t N>
    void choice(std::string_view name, Enum& member, const Spelling<Enum> (&spellings)[N],
                Presence presence = Presence::Optional)
    {
        std::vector<std::string_view> texts;
        std::size_t chosen = 0;
        for (const Spelling<Enum>& spelling : spellings) {
            if (spelling.value == member)
                chosen = texts.size();
            texts.push_back(spelling.text);
        }
        key(name, presence, [&](Keys& inner) { inner.oneOf(chosen, texts); });
        member = spellings[chosen].value;
    }

    virtual bool isReading() const = 0;

    /// Gives up on the file, naming this place.
    [[noreturn]] void refuse(const std::string& reason) const;

    /// What `refuse` throws; it never leaves the routines that load a machine.
    struct Refusal {
        std::string message;
    };

    /// Reads or writes this place as a whole.
    template <typename T>
    void value(T& member)
    {
        if constexpr (std::same_as<T, bool>) {
            boolean(member);
        } else if constexpr (std::unsigned_integral<T>) {
            member = static_cast<T>(natural(member, std::numeric_limits<T>::max()));
        } else if constexpr (std::signed_integral<T>) {
            member = static_cast<T>(integer(member, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        } else {
            record();
            member.describe(*this);
        }
    }

    void value(std::string& member) { text(member); }
    void value(Bytes& member);

    template <std::size_t N>
    void value(std::array<std::uint8_t, N>& member)
    {
        fixedBytes(member);
    }

    template <typename T>
    void value(std::optional<T>& member)
    {
        if (!holdsValue(member.has_value()))
            return member.reset();
        if (!member)
            member = T{};
        whole([&](Keys& inner) { inner.value(*member); }, blank<T>);
    }

    template <typename T>
    void value(std::vector<T>& member)
    {
        if (isReading())
            member.clear();
        member.resize(list(member.size()));
        for (std::size_t i = 0; i < member.size(); ++i)
            element(
                i, [&](Keys& inner) { inner.value(member[i]); }, blank<T>);
    }

    template <typename Name, typename T>
    void value(std::map<Name, T>& member)
    {
        if (isReading())
            member.clear();
        for (const std::string& name : dictionary()) {
            if constexpr (std::integral<Name>)
                member[static_cast<Name>(numberIn(name))];
            else
                member[name];
        }
        for (auto& pair : member)
            entry(
                nameOf(pair.first), [&](Keys& inner) { inner.value(pair.second); }, blank<T>);
    }

protected:
    using Visit = std::function<void(Keys&)>;

    /// Visits a default-made value, from which the writer learns what it may leave out.
    using VisitBlank = void (*)(Keys&);

    /// Where this is, as in "controllers[0].slot".
    virtual std::string place() const = 0;

    // Each takes what the model holds and yields what it is to hold.
    virtual void boolean(bool& member) = 0;
    virtual std::uint64_t natural(std::uint64_t member, std::uint64_t highest) = 0;
    virtual std::int64_t integer(std::int64_t member, std::int64_t lowest, std::int64_t highest) = 0;
    virtual void text(std::string& member) = 0;

    virtual bool holdsValue(bool modelHoldsValue) = 0;
    virtual void whole(const Visit& visit, VisitBlank visitBlank) = 0;

    virtual void record() = 0;
    virtual void key(std::string_view name, Presence presence, const Visit& visit) = 0;

    virtual std::size_t list(std::size_t size) = 0;
    virtual void element(std::size_t index, const Visit& visit, VisitBlank visitBlank) = 0;

    /// Yields the names that the file holds; none when writing.
    virtual std::vector<std::string> dictionary() = 0;
    virtual void entry(const std::string& name, const Visit& visit, VisitBlank visitBlank) = 0;

    template <typename T>
    static void blank(Keys& keys)
    {
        T made{};
        keys.value(made);
    }

private:
    static std::string nameOf(const std::string& name) { return name; }
    static std::string nameOf(std::uint64_t number) { return std::to_string(number); }
    std::uint64_t numberIn(const std::string& name) const;
    void fixedBytes(ByteSpan member);
    void oneOf(std::size_t& chosen, const std::vector<std::string_view>& texts);
};

} // namespace Sim
