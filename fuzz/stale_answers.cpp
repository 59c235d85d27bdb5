#include "fuzz/stale_answers.h"

#include "core/attribute_composite.h"
#include "core/device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

namespace {

std::string textOf(const Core::AttributeValue& value);

std::string textOf(const Core::AttributeComposite& node)
{
    std::string text = '[' + node.first + '=' + textOf(node.second);
    for (const Core::CompositePtr& child : node.Children())
        text += child ? textOf(*child) : std::string();
    return text + ']';
}

std::string textOf(const Core::AttributeValue& value)
{
    std::string text;
    if (const auto* list = value.get<Core::AttributeValueList>()) {
        for (const Core::AttributeValue& element : *list)
            text += '[' + textOf(element) + ']';
        return text;
    }
    if (const auto* map = value.get<Core::AttributeMap>()) {
        for (const auto& [name, element] : *map)
            text += '[' + name + '=' + textOf(element) + ']';
        return text;
    }
    if (const auto* pair = value.get<Core::Attribute>())
        return '[' + pair->first + '=' + textOf(pair->second) + ']';
    // A diagnostic report, whose own text is where it lies.
    if (const auto* composite = value.get<Core::CompositePtr>())
        return *composite ? textOf(**composite) : std::string();
    return value.toString();
}

void addDevices(TreeView& view, const Core::Device& device)
{
    addView(view, device.GetUniqueId(), device);
    for (const Core::DevicePtr& child : device.Children())
        addDevices(view, *child);
}

const std::string* valueIn(const TreeView::Device& device, const std::string& name)
{
    const auto found = device.attributes.find(name);
    return found == device.attributes.end() ? nullptr : &found->second;
}

std::string describe(const std::string* value)
{
    return value ? '"' + *value + '"' : "absent";
}

std::optional<std::string> firstDifference(const TreeView::Device& stale, const TreeView::Device& kept)
{
    auto names = stale.attributes;
    names.insert(kept.attributes.begin(), kept.attributes.end());
    for (const auto& [name, ignored] : names) {
        const std::string* overStale = valueIn(stale, name);
        const std::string* overKept = valueIn(kept, name);
        if (!overStale || !overKept || *overStale != *overKept)
            return "device " + stale.uniqueId + ", attribute " + name + ": " + describe(overStale) +
                   " over stale bytes, " + describe(overKept) + " over the kept buffer";
    }
    return std::nullopt;
}

} // namespace

TreeView viewOf(const Core::Device& root)
{
    TreeView view;
    addDevices(view, root);
    return view;
}

void addView(TreeView& view, std::string name, const Core::AttributeSource& source)
{
    TreeView::Device& device = view.devices.emplace_back(TreeView::Device{std::move(name), {}});
    for (const auto& [attribute, value] : source.Attributes())
        device.attributes.emplace(attribute, textOf(value));
}

std::optional<std::string> firstDifference(const TreeView& overStaleBytes, const TreeView& overKeptBuffer)
{
    const std::size_t common = std::min(overStaleBytes.devices.size(), overKeptBuffer.devices.size());
    for (std::size_t index = 0; index < common; ++index) {
        const TreeView::Device& stale = overStaleBytes.devices[index];
        const TreeView::Device& kept = overKeptBuffer.devices[index];
        if (stale.uniqueId != kept.uniqueId)
            return "device " + std::to_string(index) + " of the walk: " + stale.uniqueId + " over stale bytes, " +
                   kept.uniqueId + " over the kept buffer";
        if (auto difference = firstDifference(stale, kept))
            return difference;
    }
    if (overStaleBytes.devices.size() != overKeptBuffer.devices.size())
        return std::to_string(overStaleBytes.devices.size()) + " devices over stale bytes, " +
               std::to_string(overKeptBuffer.devices.size()) + " over the kept buffer";
    return std::nullopt;
}

void reportStaleBytesTaken(const std::string& difference, const StaleAnswers& answers)
{
    // A value may hold any byte: the report shows each that is not printable by its number, so that all of it shows.
    std::string printable;
    for (const char character : difference) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= ' ' && byte <= '~') {
            printable += character;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            printable += escaped;
        }
    }
    std::string numbers;
    for (const unsigned answer : answers)
        numbers += ' ' + std::to_string(answer);
    std::fprintf(stderr,
                 "==== The tool took bytes of a failed command as an answer.\n"
                 "Answers that failed so:%s\n%s\n",
                 numbers.c_str(), printable.c_str());
    std::abort();
}

} // namespace Fuzz
