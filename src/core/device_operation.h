#pragma once

#include "common/wipe.h"
#include "core/capability.h"
#include "core/filter.h"
#include "core/operation_context.h"
#include "core/visitor.h"

namespace Core {

enum class OperationKind { Read, Write, Discover, Association };

/// The passes of a reenumeration that an operation takes part in, as far as its kind has any use for them.
namespace Phase {
inline constexpr int kNone = 0;
inline constexpr int kTopDown = 0x1 | 0x2;
inline constexpr int kAssociation = 0x4;
inline constexpr int kBottomUp = 0x8;
inline constexpr int kUsual = kTopDown | kAssociation;
} // namespace Phase

/// A named job that can be done to a device. Derive from one of the templates of core/operation.h.
///
/// One object serves every device of a class, in every tree. Its arguments are cleared after each perform and whenever
/// a device lists it anew, so any reenumeration wipes them: set them just before the perform, and read them before
/// reenumerating inside `visit`.
class DeviceOperation : public VisitorDevice {
public:
    enum EnAction { RELATIVE_ADD = 1, REMOVE = 2, RELATIVE_REMOVE = 4, ABSOLUTE = 8 };

    struct Argument {
        std::string name;
        AttributeValue value;
        EnAction action = ABSOLUTE;

        bool operator==(const Argument&) const = default;
    };
    /// Passwords and keys travel in it.
    using ArgumentList = std::vector<Argument, Common::WipingAllocator<Argument>>;

    /// In rising order of precedence.
    enum class Completion { Complete, Missing, BadValue };

    std::string_view name() const { return pNameImpl(); }
    OperationKind kind() const { return pKindImpl(); }
    int flags() const { return m_flags; }
    bool operator==(const DeviceOperation& other) const { return name() == other.name() && kind() == other.kind(); }

    /// Whether the operation may run on the device now. By default it always may.
    virtual FilterReturn availability(Device& device) const;

    /// `availability` as a filter, which must not outlive the operation.
    std::shared_ptr<Filter> filter() const;

    /// A new tree of the arguments that the operation takes on the device now; never null.
    CapabilityPtr capability(Device& device);

    // Arguments. A name may have several; lookups by name take the first, whatever its action.

    const ArgumentList& arguments() const { return m_arguments; }

    /// An argument that is there already (same name, action, value and type of value) moves to the end.
    void addArgument(Argument argument);
    void addArgument(std::string_view name, AttributeValue value, EnAction action = ABSOLUTE);
    void removeArgument(const Argument& argument);
    /// Zero-fills their texts first: some are passwords or keys.
    void clearArguments();

    bool hasArgument(std::string_view name) const { return findArgument(name) != nullptr; }
    bool isArgument(std::string_view name, std::string_view text) const;

    /// Both yield the empty text for an absent argument.
    AttributeValue getArgument(std::string_view name) const;
    std::string getArgumentValue(std::string_view name) const;

    /// The text read as a decimal number, which wraps to fit.
    template <typename Number = std::uint64_t>
    Number getArgumentNumber(std::string_view name, Number whenAbsent = 0) const
    {
        return hasArgument(name) ? static_cast<Number>(readDecimal(name)) : whenAbsent;
    }

    /// The texts of all arguments of that name (and action), in the order added.
    std::vector<std::string> getArgumentValues(std::string_view name, std::optional<EnAction> action = {}) const;

    /// A success, or the missingArgument result for the first of the names that has no argument.
    OperationReturn requireArguments(std::initializer_list<std::string_view> names) const;

    /// Adds the defaults of the capability tree for the arguments that were not given, descending only into the values
    /// chosen. A given value is bad unless an instance has exactly its text, even in an open range.
    Completion completeArguments(Device& device);

    /// Never null: outside a reenumeration, the default context.
    const ContextPtr& getContext() const { return m_context; }
    void setContext(ContextPtr context) { m_context = std::move(context); }

protected:
    explicit DeviceOperation(int flags) : m_flags(flags) {}

    virtual const char* pNameImpl() const = 0;
    virtual OperationKind pKindImpl() const = 0;

    /// Adds a class to `root` for each argument. By default there are none.
    virtual void describeArguments(Device& device, Capability& root);

private:
    const Argument* findArgument(std::string_view name) const;
    std::uint64_t readDecimal(std::string_view name) const;

    int m_flags;
    ArgumentList m_arguments;
    ContextPtr m_context = defaultOperationContext();
};

} // namespace Core
