#pragma once

#include "common/attribute_value.h"
#include "core/choice.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

/// The attributes of a source in the order of their names. A key is a view of the one copy of that name that the
/// process keeps for as long as it runs.
using AttributeStore = Common::map<std::string_view, AttributeValue>;

/// The value of a boolean attribute: ATTR_VALUE_X_TRUE or ATTR_VALUE_X_FALSE for ATTR_NAME_X.
std::string flagValue(std::string_view name, bool value);

/// A set of named values: what is known about a device, a result, a refusal or a capability.
///
/// An absent attribute reads as the empty text, as the number 0, and as neither true nor false. Not thread-safe.
class AttributeSource {
public:
    AttributeSource() = default;
    AttributeSource(const AttributeSource&) = default;
    AttributeSource(AttributeSource&&) = default;
    AttributeSource& operator=(const AttributeSource&) = default;
    AttributeSource& operator=(AttributeSource&&) = default;
    virtual ~AttributeSource() = default;

    // Reading

    const AttributeStore& Attributes() const { return m_attributes; }
    bool HasAttribute(std::string_view name) const;

    /// Present, and with exactly that text.
    bool HasAttributeValue(std::string_view name, std::string_view text) const;
    /// GetValueFor(name) == text, without the copy: an absent attribute has the empty text here.
    bool HasValueText(std::string_view name, std::string_view text) const;
    bool HasAnyAttributeValue(std::string_view name, std::initializer_list<std::string_view> texts) const;

    /// Every criterion is present, with the text of the criterion's value.
    bool HasAttributeValues(const AttributeMap& criteria) const;

    /// The value is "_TRUE" ("_FALSE") from where the choice of a regularly spelled value begins. A flag whose values
    /// do not repeat its name is never true here: test it with HasAttributeValue.
    bool IsAttributeTrue(std::string_view name) const;
    bool IsAttributeFalse(std::string_view name) const;

    /// Valid until the attribute changes.
    const AttributeValue& GetAttribute(std::string_view name) const;
    std::string GetValueFor(std::string_view name) const;

    /// The text read as a decimal number, which wraps to fit.
    template <typename Number = std::uint64_t>
    Number GetNumber(std::string_view name, Number whenAbsent = 0) const
    {
        const AttributeValue* value = find(name);
        return value ? static_cast<Number>(readDecimal(*value)) : whenAbsent;
    }

    /// The texts of a list's elements. Any other value is a list of one; an absent attribute gives none.
    std::vector<std::string> GetList(std::string_view name) const;

    // Writing

    void SetAttribute(std::string_view name, AttributeValue value);

    /// Publishes a finding. An empty text or an empty list is no finding: the attribute then stays as it was.
    void AddAttribute(std::string_view name, AttributeValue value, bool allowEmpty = false);

    /// Publishes the value when the condition holds, and otherwise takes away what an earlier reading left.
    void SetOrRemove(std::string_view name, bool condition, AttributeValue value);

    void SetFlag(std::string_view name, bool value);

    /// Sets every flag of the table, true or false, from the bits of `word`.
    void SetFlags(std::span<const FlagBit> flags, std::uint64_t word);

    /// Publishes the texts or numbers of a container as one list, unless there are none.
    template <typename Container>
    void AddList(std::string_view name, const Container& elements)
    {
        AddAttribute(name, AttributeValueList(std::begin(elements), std::end(elements)));
    }

    /// Overwrites equal names and keeps the others.
    void SetAttributes(const AttributeSource& other);
    void RemoveAttribute(std::string_view name);
    /// RemoveAttribute for a secret, whose text is zero-filled before it goes.
    void WipeAttribute(std::string_view name);
    void ClearAttributes();

protected:
    /// Told after the attribute `name` was set or removed, and with the empty name after all of them went.
    virtual void AttributeChanged(std::string_view /*name*/) {}

private:
    const AttributeValue* find(std::string_view name) const;
    bool hasChoice(std::string_view name, std::string_view choice) const;
    static std::uint64_t readDecimal(const AttributeValue& value);

    AttributeStore m_attributes;
};

} // namespace Core
