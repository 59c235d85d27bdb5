#include "script/support/capabilities/descriptions.h"

#include "core/capability.h"
#include "interface/vocabulary.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/numbers.h"
#include "strings/display_value.h"

using namespace Interface::Vocabulary;

namespace {

constexpr char kNewItem[] = "\n\t";

bool isSizeRange(const Core::Capability& choices)
{
    return choices.HasAttributeValue(ATTR_NAME_INSTANCE_RANGE, ATTR_VALUE_INSTANCE_RANGE_OPEN) &&
           choices.argumentName() == ATTR_NAME_USEABLE_BLOCKS;
}

std::string sizeRangeText(const Core::Capability& size)
{
    const auto bound = [&](const std::string& label, const char* name) {
        return kNewItem + label + std::to_string(size.GetNumber(name) / kBlocksPerMebibyte) + " (Units in MB)";
    };
    return bound("Max: ", ATTR_NAME_MAXIMUM_VALUE) + bound("Min: ", ATTR_NAME_MINIMUM_VALUE);
}

std::string displayTextOf(const Core::Capability& choice, std::string_view argument)
{
    return formatDisplayValue(argument, choice.GetValueFor(argument));
}

std::string describeChoice(const Core::Capability& choice, std::string_view argument)
{
    std::string text = displayTextOf(choice, argument);

    // A choice is something to do, not a state.
    if (text == "disabled")
        text = "disable";
    else if (text == "enabled")
        text = "enable";

    if (choice.isCurrent())
        text += " (current value)";
    if (choice.isDefault())
        text += " (default value)";
    return text;
}

std::string describeChoices(const Core::Capability& choices, std::string_view argument)
{
    if (isSizeRange(choices))
        return sizeRangeText(choices);

    std::string lines;
    for (const Core::CapabilityPtr& choice : choices.Children())
        lines += kNewItem + (choice->HasAttribute(argument) ? describeChoice(*choice, argument) : "");
    return lines;
}

} // namespace

TextList getCapabilityOptionTexts(const Core::DevicePtr& device, const Core::OperationPtr& operation,
                                  std::string_view argument)
{
    const Core::CapabilityPtr choices = findArgumentClass(getCapabilities(device, operation), argument);
    if (!choices)
        return {};
    if (isSizeRange(*choices))
        return {sizeRangeText(*choices)};

    TextList texts;
    for (const Core::CapabilityPtr& choice : choices->Children()) {
        if (choice->HasAttribute(argument))
            texts.push_back(displayTextOf(*choice, argument));
    }
    return texts;
}

std::string getCapabilityDescription(const Core::DevicePtr& device, const Core::OperationPtr& operation,
                                     std::string_view argument)
{
    const Core::CapabilityPtr choices = findArgumentClass(getCapabilities(device, operation), argument);
    const std::string lines = choices ? describeChoices(*choices, argument) : "";
    return (lines.empty() ? " no options available" : lines) + "\n";
}
