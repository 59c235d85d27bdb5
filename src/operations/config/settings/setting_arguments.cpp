#include "operations/config/settings/setting_arguments.h"

#include "schema/controller/array_controller.h"

#include <cstdlib>

namespace Operations {

void SwitchArgument::addTo(Core::Capability& parent, const Core::AttributeSource& settings) const
{
    parent.addChoices(name, {on, off}, isOnByDefault ? on : off, isOnIn(settings) ? on : off);
}

void NumberArgument::addTo(Core::Capability& parent, const Core::AttributeSource& settings) const
{
    const std::string current = settings.GetValueFor(name);
    const std::string defaultText = std::to_string(defaultValue);
    Core::Capability& range = parent.addRange(name, type, minimum, maximum);
    if (current != defaultText)
        range.addInstance(current, Core::kCurrent);
    range.addInstance(defaultText, {.isDefault = true, .isCurrent = current == defaultText});
}

std::uint16_t readCapped(const std::string& text, std::uint16_t maximum)
{
    // strtoull saturates where our own parsers wrap.
    return std::min<std::uint64_t>(std::strtoull(text.c_str(), nullptr, 10), maximum);
}

Core::OperationReturn storeParameters(std::span<const ParameterArgument> arguments,
                                      const Core::DeviceOperation& operation, Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    ParameterBlock parameters(controller, result);

    bool changed = false;
    for (const ParameterArgument& argument : arguments) {
        if (operation.hasArgument(argument.name) &&
            (!argument.feature || controller.IsAttributeTrue(argument.feature))) {
            argument.store(*parameters, operation.getArgumentValue(argument.name), controller);
            changed = true;
        }
    }
    if (changed)
        parameters.send();
    return result;
}

} // namespace Operations
