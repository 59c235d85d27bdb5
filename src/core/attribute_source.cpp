#include "core/attribute_source.h"

#include "common/numbers.h"

#include <mutex>
#include <unordered_set>

namespace Core {
namespace {

constexpr std::string_view kNamePrefix = "ATTR_NAME_";
constexpr std::string_view kValuePrefix = "ATTR_VALUE_";
constexpr std::string_view kTrue = "_TRUE";
constexpr std::string_view kFalse = "_FALSE";

bool hasText(const AttributeValue& value, std::string_view text)
{
    // Searches compare texts all the time, and nearly every value is one: spare them the copy.
    const auto* held = value.get<std::string>();
    return held ? *held == text : value.toString() == text;
}

/// The process's one copy of `name`. Sources hold views of these copies, so that a name is copied once in a run rather
/// than at every attribute and every copy of a device. The names are the vocabulary's, and a bounded number that
/// devices and scripts bring; they stay until the process ends.
std::string_view storedName(std::string_view name)
{
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    static std::mutex mutex;
    static std::unordered_set<std::string, Hash, std::equal_to<>> names;

    const std::lock_guard lock(mutex);
    const auto found = names.find(name);
    return found != names.end() ? *found : *names.emplace(name).first;
}

} // namespace

std::string flagValue(std::string_view name, bool value)
{
    if (name.starts_with(kNamePrefix))
        name.remove_prefix(kNamePrefix.size());
    return std::string(kValuePrefix).append(name).append(value ? kTrue : kFalse);
}

const AttributeValue* AttributeSource::find(std::string_view name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

bool AttributeSource::HasAttribute(std::string_view name) const
{
    return find(name) != nullptr;
}

bool AttributeSource::HasAttributeValue(std::string_view name, std::string_view text) const
{
    const AttributeValue* value = find(name);
    return value && hasText(*value, text);
}

bool AttributeSource::HasValueText(std::string_view name, std::string_view text) const
{
    const AttributeValue* value = find(name);
    return value ? hasText(*value, text) : text.empty();
}

bool AttributeSource::HasAnyAttributeValue(std::string_view name, std::initializer_list<std::string_view> texts) const
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](std::string_view text) { return HasAttributeValue(name, text); });
}

bool AttributeSource::HasAttributeValues(const AttributeMap& criteria) const
{
    for (const auto& [name, wanted] : criteria) {
        const auto* text = wanted.get<std::string>();
        if (!(text ? HasAttributeValue(name, *text) : HasAttributeValue(name, wanted.toString())))
            return false;
    }
    return true;
}

bool AttributeSource::hasChoice(std::string_view name, std::string_view choice) const
{
    const AttributeValue* value = find(name);
    if (!value)
        return false;
    const auto* held = value->get<std::string>();
    const std::string converted = held ? std::string() : value->toString();
    const std::string_view text = held ? *held : converted;
    const std::size_t choiceBegins = name.size() + kValuePrefix.size() - kNamePrefix.size();
    return text.size() == choiceBegins + choice.size() && text.ends_with(choice);
}

bool AttributeSource::IsAttributeTrue(std::string_view name) const
{
    return hasChoice(name, kTrue);
}

bool AttributeSource::IsAttributeFalse(std::string_view name) const
{
    return hasChoice(name, kFalse);
}

const AttributeValue& AttributeSource::GetAttribute(std::string_view name) const
{
    static const AttributeValue emptyText;
    const AttributeValue* value = find(name);
    return value ? *value : emptyText;
}

std::string AttributeSource::GetValueFor(std::string_view name) const
{
    const AttributeValue* value = find(name);
    return value ? value->toString() : std::string();
}

std::uint64_t AttributeSource::readDecimal(const AttributeValue& value)
{
    const auto* text = value.get<std::string>();
    return text ? StringToUInt64(*text) : StringToUInt64(value.toString());
}

std::vector<std::string> AttributeSource::GetList(std::string_view name) const
{
    const AttributeValue* value = find(name);
    if (!value)
        return {};
    const auto* elements = value->get<AttributeValueList>();
    if (!elements)
        return {value->toString()};

    std::vector<std::string> texts;
    for (const AttributeValue& element : *elements)
        texts.push_back(element.toString());
    return texts;
}

void AttributeSource::SetAttribute(std::string_view name, AttributeValue value)
{
    // Most sets overwrite a value that is there already: they need no new key.
    const auto place = m_attributes.lower_bound(name);
    if (place != m_attributes.end() && place->first == name)
        place->second = std::move(value);
    else
        m_attributes.emplace_hint(place, storedName(name), std::move(value));
    AttributeChanged(name);
}

void AttributeSource::AddAttribute(std::string_view name, AttributeValue value, bool allowEmpty)
{
    if (allowEmpty || !value.isEmpty())
        SetAttribute(name, std::move(value));
}

void AttributeSource::SetOrRemove(std::string_view name, bool condition, AttributeValue value)
{
    if (condition)
        AddAttribute(name, std::move(value));
    else
        RemoveAttribute(name);
}

void AttributeSource::SetFlag(std::string_view name, bool value)
{
    SetAttribute(name, flagValue(name, value));
}

void AttributeSource::SetFlags(std::span<const FlagBit> flags, std::uint64_t word)
{
    for (const FlagBit& flag : flags)
        SetFlag(flag.name, (word & flag.mask) != 0);
}

void AttributeSource::SetAttributes(const AttributeSource& other)
{
    // Both sides are sorted by name, so one walk finds the place of every name: a rediscovered device brings as
    // many attributes as it replaces.
    auto place = m_attributes.begin();
    for (const auto& [name, value] : other.m_attributes) {
        while (place != m_attributes.end() && place->first < name)
            ++place;
        if (place != m_attributes.end() && place->first == name)
            place->second = value;
        else
            place = m_attributes.emplace_hint(place, name, value);
        AttributeChanged(name);
    }
}

void AttributeSource::WipeAttribute(std::string_view name)
{
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return;
    found->second.wipe();
    m_attributes.erase(found);
    AttributeChanged(name);
}

void AttributeSource::RemoveAttribute(std::string_view name)
{
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return;
    m_attributes.erase(found);
    AttributeChanged(name);
}

void AttributeSource::ClearAttributes()
{
    m_attributes.clear();
    AttributeChanged({});
}

} // namespace Core
