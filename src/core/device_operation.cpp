#include "core/device_operation.h"

#include "common/numbers.h"
#include "interface/vocabulary.h"

namespace Core {
namespace {

using namespace Interface::Vocabulary;
using Completion = DeviceOperation::Completion;

class OperationFilter final : public Filter {
public:
    explicit OperationFilter(const DeviceOperation& operation) : m_operation(operation) {}
    FilterReturn Apply(Device& device) const override { return m_operation.availability(device); }

private:
    const DeviceOperation& m_operation;
};

/// One walk down the chosen branches of a capability tree.
class ArgumentCompleter {
public:
    explicit ArgumentCompleter(DeviceOperation& operation) : m_operation(operation) {}

    Completion result() const { return m_result; }

    /// `node` is the root, or a value that has been chosen.
    void completeBelow(const Capability& node)
    {
        for (const CapabilityPtr& argument : node.Children())
            complete(*argument);
    }

private:
    void complete(const Capability& argument)
    {
        if (m_operation.hasArgument(argument.argumentName()))
            followGivenValues(argument);
        else if (argument.HasAnyAttributeValue(ATTR_NAME_ACTION, {ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_ACTION_BOTH}))
            chooseDefaults(argument);
        else if (argument.HasAttributeValue(ATTR_NAME_ACTION, ATTR_VALUE_ACTION_RELATIVE))
            addDefaultsAndRemoveOthers(argument);
        else
            followDefaults(argument);
    }

    void followGivenValues(const Capability& argument)
    {
        for (const std::string& given : m_operation.getArgumentValues(argument.argumentName())) {
            if (const CapabilityPtr instance = argument.findInstance(given))
                completeBelow(*instance);
            else
                report(Completion::BadValue);
        }
    }

    void chooseDefaults(const Capability& argument)
    {
        if (!argument.defaultInstance())
            report(Completion::Missing);
        for (const CapabilityPtr& instance : argument.Children()) {
            if (instance->isDefault())
                choose(argument, *instance, DeviceOperation::ABSOLUTE);
        }
    }

    void addDefaultsAndRemoveOthers(const Capability& argument)
    {
        for (const CapabilityPtr& instance : argument.Children())
            choose(argument, *instance,
                   instance->isDefault() ? DeviceOperation::RELATIVE_ADD : DeviceOperation::RELATIVE_REMOVE);
    }

    void followDefaults(const Capability& argument)
    {
        for (const CapabilityPtr& instance : argument.Children()) {
            if (instance->isDefault())
                completeBelow(*instance);
        }
    }

    void choose(const Capability& argument, const Capability& instance, DeviceOperation::EnAction action)
    {
        m_operation.addArgument(argument.argumentName(), instance.value(), action);
        completeBelow(instance);
    }

    void report(Completion finding) { m_result = std::max(m_result, finding); }

    DeviceOperation& m_operation;
    Completion m_result = Completion::Complete;
};

} // namespace

FilterReturn DeviceOperation::availability(Device&) const
{
    return available();
}

std::shared_ptr<Filter> DeviceOperation::filter() const
{
    return std::make_shared<OperationFilter>(*this);
}

void DeviceOperation::describeArguments(Device&, Capability&) {}

CapabilityPtr DeviceOperation::capability(Device& device)
{
    auto root = std::make_shared<Capability>();
    describeArguments(device, *root);
    return root;
}

void DeviceOperation::addArgument(Argument argument)
{
    removeArgument(argument);
    m_arguments.push_back(std::move(argument));
}

void DeviceOperation::addArgument(std::string_view name, AttributeValue value, EnAction action)
{
    addArgument({std::string(name), std::move(value), action});
}

void DeviceOperation::removeArgument(const Argument& argument)
{
    const auto found = std::find(m_arguments.begin(), m_arguments.end(), argument);
    if (found != m_arguments.end()) {
        found->value.wipe();
        m_arguments.erase(found);
    }
}

void DeviceOperation::clearArguments()
{
    for (Argument& argument : m_arguments)
        argument.value.wipe();
    // Past the end lie what erasures moved away from; freeing the storage wipes that too.
    ArgumentList().swap(m_arguments);
}

const DeviceOperation::Argument* DeviceOperation::findArgument(std::string_view name) const
{
    const auto found = std::find_if(m_arguments.begin(), m_arguments.end(),
                                    [&](const Argument& argument) { return argument.name == name; });
    return found == m_arguments.end() ? nullptr : &*found;
}

bool DeviceOperation::isArgument(std::string_view name, std::string_view text) const
{
    return hasArgument(name) && getArgumentValue(name) == text;
}

AttributeValue DeviceOperation::getArgument(std::string_view name) const
{
    const Argument* argument = findArgument(name);
    return argument ? argument->value : AttributeValue();
}

std::string DeviceOperation::getArgumentValue(std::string_view name) const
{
    // Read in place: a copy of the value would be one more copy of a password, freed without being wiped.
    const Argument* argument = findArgument(name);
    return argument ? argument->value.toString() : std::string();
}

std::uint64_t DeviceOperation::readDecimal(std::string_view name) const
{
    return StringToUInt64(getArgumentValue(name));
}

std::vector<std::string> DeviceOperation::getArgumentValues(std::string_view name, std::optional<EnAction> action) const
{
    std::vector<std::string> values;
    for (const Argument& argument : m_arguments) {
        if (argument.name == name && (!action || argument.action == action))
            values.push_back(argument.value.toString());
    }
    return values;
}

OperationReturn DeviceOperation::requireArguments(std::initializer_list<std::string_view> names) const
{
    for (const std::string_view required : names) {
        if (!hasArgument(required))
            return missingArgument(required);
    }
    return success();
}

Completion DeviceOperation::completeArguments(Device& device)
{
    ArgumentCompleter completer(*this);
    completer.completeBelow(*capability(device));
    return completer.result();
}

} // namespace Core
