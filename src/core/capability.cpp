#include "core/capability.h"

#include "interface/vocabulary.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

// Each in the order of its enumeration.
constexpr const char* kInstanceTypes[] = {
    ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_TYPE_BLOCK,
    ATTR_VALUE_INSTANCE_TYPE_DEVICE, ATTR_VALUE_INSTANCE_TYPE_FILE,    ATTR_VALUE_INSTANCE_TYPE_TIME,
};
constexpr const char* kCardinalities[] = {ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_CARDINALITY_MULTIPLE};
constexpr const char* kActions[] = {ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_ACTION_RELATIVE, ATTR_VALUE_ACTION_BOTH,
                                    ATTR_VALUE_ACTION_NONE};
constexpr const char* kRanges[] = {ATTR_VALUE_INSTANCE_RANGE_CLOSED, ATTR_VALUE_INSTANCE_RANGE_OPEN};

template <typename Test>
Core::CapabilityPtr firstOf(const Core::CapabilityList& nodes, Test test)
{
    const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const auto& node) { return test(*node); });
    return found == nodes.end() ? nullptr : *found;
}

} // namespace

CapabilityClass::CapabilityClass(std::string_view name, Core::ArgumentShape shape)
    : Capability(ATTR_NAME_CAPABILITY_CLASS)
{
    SetAttribute(ATTR_NAME_ATTRIBUTE_NAME, name);
    SetAttribute(ATTR_NAME_INSTANCE_TYPE, kInstanceTypes[static_cast<int>(shape.type)]);
    SetAttribute(ATTR_NAME_CARDINALITY, kCardinalities[static_cast<int>(shape.cardinality)]);
    SetAttribute(ATTR_NAME_ACTION, kActions[static_cast<int>(shape.action)]);
    SetAttribute(ATTR_NAME_INSTANCE_RANGE, kRanges[static_cast<int>(shape.range)]);
}

CapabilityInstance::CapabilityInstance(Core::AttributeValue offered, Core::InstanceMarks marks)
    : Capability(ATTR_NAME_CAPABILITY_INSTANCE)
{
    SetAttribute(ATTR_NAME_CAPABILITY_INSTANCE, std::move(offered));
    SetOrRemove(ATTR_NAME_CURRENT_VALUE, marks.isCurrent, ATTR_VALUE_CURRENT_VALUE_TRUE);
    setDefault(marks.isDefault);
}

namespace Core {

Capability::Capability() : Capability(ATTR_NAME_CAPABILITY) {}

Capability::Capability(std::string_view tag) : m_tag(tag), m_valueName(ATTR_NAME_CAPABILITY_INSTANCE) {}

CapabilityPtr Capability::Clone(const Capability& source)
{
    auto copy = std::make_shared<Capability>(source);
    for (CapabilityPtr& child : copy->m_children)
        child = Clone(*child);
    return copy;
}

void Capability::AddCapability(const CapabilityPtr& child)
{
    CapabilityPtr added = child; // `child` may be one of the entries that it displaces.
    if (m_tag == ATTR_NAME_CAPABILITY_CLASS && added->m_tag == ATTR_NAME_CAPABILITY_INSTANCE) {
        nameInstance(*added);
        const std::string offered = added->value();
        m_children.remove_if([&](const CapabilityPtr& sibling) { return sibling->value() == offered; });
    }
    m_children.push_back(std::move(added));
}

void Capability::nameInstance(Capability& instance) const
{
    const std::string offered = instance.value();
    instance.RemoveAttribute(ATTR_NAME_CAPABILITY_INSTANCE);
    instance.m_valueName = argumentName();
    instance.SetAttribute(instance.m_valueName, offered);
}

void Capability::RemoveCapability(const CapabilityPtr& child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
}

Capability& Capability::addClass(std::string_view argumentName, ArgumentShape shape)
{
    AddCapability(std::make_shared<CapabilityClass>(argumentName, shape));
    return *m_children.back();
}

Capability& Capability::addChoices(std::string_view argumentName, std::initializer_list<std::string_view> values,
                                   std::string_view defaultValue, std::string_view currentValue)
{
    Capability& choices = addClass(argumentName);
    for (const std::string_view choice : values)
        choices.addInstance(choice, {.isDefault = choice == defaultValue, .isCurrent = choice == currentValue});
    return choices;
}

Capability& Capability::addRange(std::string_view argumentName, InstanceType type, std::uint64_t minimum,
                                 std::uint64_t maximum)
{
    return addClass(argumentName, {.type = type, .range = InstanceRange::Open}).setBounds(minimum, maximum);
}

Capability& Capability::addInstance(AttributeValue value, InstanceMarks marks)
{
    AddCapability(std::make_shared<CapabilityInstance>(std::move(value), marks));
    return *m_children.back();
}

Capability& Capability::setCountLimits(std::optional<std::uint64_t> minimum, std::optional<std::uint64_t> maximum,
                                       std::optional<std::uint64_t> increment)
{
    if (minimum)
        SetAttribute(ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, std::to_string(*minimum));
    if (maximum)
        SetAttribute(ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, std::to_string(*maximum));
    if (increment)
        SetAttribute(ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT, std::to_string(*increment));
    return *this;
}

void Capability::defaultToLastInstance()
{
    if (HasChildren() && !defaultInstance())
        m_children.back()->setDefault(true);
}

Capability& Capability::setBounds(std::uint64_t minimum, std::uint64_t maximum)
{
    SetAttribute(ATTR_NAME_MINIMUM_VALUE, std::to_string(minimum));
    SetAttribute(ATTR_NAME_MAXIMUM_VALUE, std::to_string(maximum));
    return *this;
}

void Capability::setDefault(bool isDefault)
{
    SetOrRemove(ATTR_NAME_DEFAULT_VALUE, isDefault, ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

CapabilityPtr Capability::findClass(std::string_view argumentName) const
{
    return firstOf(m_children, [&](const Capability& child) {
        return child.HasAttributeValue(ATTR_NAME_ATTRIBUTE_NAME, argumentName);
    });
}

CapabilityPtr Capability::findInstance(std::string_view value) const
{
    const std::string name = argumentName();
    return firstOf(m_children, [&](const Capability& child) { return child.HasAttributeValue(name, value); });
}

CapabilityPtr Capability::defaultInstance() const
{
    return firstOf(m_children, [](const Capability& child) { return child.isDefault(); });
}

CapabilityPtr Capability::currentInstance() const
{
    return firstOf(m_children, [](const Capability& child) { return child.isCurrent(); });
}

std::string Capability::argumentName() const
{
    return GetValueFor(ATTR_NAME_ATTRIBUTE_NAME);
}

std::vector<std::string> Capability::instanceValues() const
{
    std::vector<std::string> values;
    for (const CapabilityPtr& instance : m_children)
        values.push_back(instance->value());
    return values;
}

std::string Capability::value() const
{
    return GetValueFor(m_valueName);
}

bool Capability::isDefault() const
{
    return HasAttributeValue(ATTR_NAME_DEFAULT_VALUE, ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

bool Capability::isCurrent() const
{
    return HasAttributeValue(ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_CURRENT_VALUE_TRUE);
}

} // namespace Core
