#pragma once

#include "core/attribute_source.h"
#include "core/fwd.h"

namespace Core {

enum class InstanceType { String, Numeric, Block, Device, File, Time };
enum class Cardinality { Single, Multiple };

/// What a value does to the present setting: replaces it, is added to or removed from it, either, or nothing.
enum class Action { Absolute, Relative, Both, None };

/// Closed: the instances are all the allowed values. Open: the values are bounded, not listed.
enum class InstanceRange { Closed, Open };

/// What kind of values an argument takes; by default, one text out of a list.
struct ArgumentShape {
    InstanceType type = InstanceType::String;
    Cardinality cardinality = Cardinality::Single;
    Action action = Action::Absolute;
    InstanceRange range = InstanceRange::Closed;
};

struct InstanceMarks {
    bool isDefault = false; ///< Taken when the caller gives no value.
    bool isCurrent = false; ///< The device's present setting.
};

inline constexpr InstanceMarks kDefault{.isDefault = true};
inline constexpr InstanceMarks kCurrent{.isCurrent = true};
inline constexpr InstanceMarks kDefaultAndCurrent{.isDefault = true, .isCurrent = true};

/// A node of the tree that describes the arguments of an operation on one device.
///
/// Levels alternate. Below the root are classes, one for each argument; below a class its instances, the values
/// allowed now; below an instance the classes of the arguments that exist only with that value. A copy shares the
/// children of its source.
class Capability : public AttributeSource {
public:
    /// A root.
    Capability();

    /// Shares no node with its source.
    static CapabilityPtr Clone(const Capability& source);

    /// ATTR_NAME_CAPABILITY for a root, ATTR_NAME_CAPABILITY_CLASS or ATTR_NAME_CAPABILITY_INSTANCE.
    std::string_view GetTag() const { return m_tag; }
    const CapabilityList& Children() const { return m_children; }
    bool HasChildren() const { return !m_children.empty(); }

    /// Appends a child. An instance that joins a class takes the argument's name for its value attribute, and
    /// displaces the instances that have the same value.
    void AddCapability(const CapabilityPtr& child);
    void RemoveCapability(const CapabilityPtr& child);

    // Building, on a root or an instance. Each returns the new class.

    Capability& addClass(std::string_view argumentName, ArgumentShape shape = {});

    /// A list of texts; an empty default or current value marks none.
    Capability& addChoices(std::string_view argumentName, std::initializer_list<std::string_view> values,
                           std::string_view defaultValue = {}, std::string_view currentValue = {});

    /// One value between two bounds, which the class carries.
    Capability& addRange(std::string_view argumentName, InstanceType type, std::uint64_t minimum,
                         std::uint64_t maximum);

    // Building, on a class

    /// Returns the new instance.
    Capability& addInstance(AttributeValue value, InstanceMarks marks = {});

    /// How many values a multiple class takes. Each limit that is given is published.
    Capability& setCountLimits(std::optional<std::uint64_t> minimum, std::optional<std::uint64_t> maximum,
                               std::optional<std::uint64_t> increment = {});

    /// Marks the last instance as the default unless one already is.
    void defaultToLastInstance();

    // Building, on an instance (bounds: also on a class)

    Capability& setBounds(std::uint64_t minimum, std::uint64_t maximum);
    void setDefault(bool isDefault);

    // Reading. The searches look at the children only, and yield null when they find nothing.

    CapabilityPtr findClass(std::string_view argumentName) const;
    CapabilityPtr findInstance(std::string_view value) const;
    CapabilityPtr defaultInstance() const;
    CapabilityPtr currentInstance() const;

    /// Of a class: the name of its argument, and the values of its instances.
    std::string argumentName() const;
    std::vector<std::string> instanceValues() const;

    /// Of an instance, whether or not it has joined a class.
    std::string value() const;
    bool isDefault() const;
    bool isCurrent() const;

protected:
    explicit Capability(std::string_view tag);

private:
    void nameInstance(Capability& instance) const;

    std::string_view m_tag;
    std::string m_valueName; ///< The attribute that holds an instance's value.
    CapabilityList m_children;
};

} // namespace Core

// Nodes outside a tree, for branches that are added only if they turn out to offer something.

class CapabilityClass : public Core::Capability {
public:
    explicit CapabilityClass(std::string_view name, Core::ArgumentShape shape = {});
};

class CapabilityInstance : public Core::Capability {
public:
    explicit CapabilityInstance(Core::AttributeValue offered, Core::InstanceMarks marks = {});
};
