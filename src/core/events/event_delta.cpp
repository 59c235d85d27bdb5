#include "core/events/event_delta.h"

#include "common/timing.h"
#include "core/device.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

Core::DeviceList childrenOf(const Core::Device* device)
{
    return device ? device->Children() : Core::DeviceList();
}

/// Takes the first candidate that is the same device out of the list; null when there is none.
Core::DevicePtr takeCounterpart(const Core::Device& device, Core::DeviceList& candidates)
{
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const Core::DevicePtr& candidate) { return device.IsSame(candidate.get()); });
    if (found == candidates.end())
        return nullptr;
    Core::DevicePtr counterpart = *found;
    candidates.erase(found);
    return counterpart;
}

} // namespace

void EventDelta::DiffDeviceTrees(const Core::Device* earlier, const Core::Device* later)
{
    if (earlier && !later)
        EmitPresenceEvent(*earlier, ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE);
    else if (later && !earlier)
        EmitPresenceEvent(*later, ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE);
    else if (earlier && earlier->IsSame(later))
        EmitAttributeChanges(*earlier, *later);
    DiffChildren(earlier, later);
}

void EventDelta::DiffChildren(const Core::Device* earlier, const Core::Device* later)
{
    Core::DeviceList unpaired = childrenOf(later);
    for (const Core::DevicePtr& child : childrenOf(earlier))
        DiffDeviceTrees(child.get(), takeCounterpart(*child, unpaired).get());
    for (const Core::DevicePtr& newcomer : unpaired)
        DiffDeviceTrees(nullptr, newcomer.get());
}

void EventDelta::EmitPresenceEvent(const Core::Device& device, const char* qualifier)
{
    Core::AttributeSource event;
    for (const auto& [name, value] : device.Attributes())
        event.AddAttribute(name, value);
    EmitDeviceEvent(std::move(event), device, qualifier);
}

void EventDelta::EmitAttributeChanges(const Core::Device& earlier, const Core::Device& later)
{
    for (const auto& [name, value] : earlier.Attributes()) {
        if (!later.HasAttribute(name) || value != later.GetAttribute(name))
            EmitChange(earlier, name, value, later.GetAttribute(name));
    }
    for (const auto& [name, value] : later.Attributes()) {
        if (!earlier.HasAttribute(name))
            EmitChange(later, name, {}, value);
    }
}

void EventDelta::EmitChange(const Core::Device& device, std::string_view name, const Core::AttributeValue& oldValue,
                            const Core::AttributeValue& newValue)
{
    Core::AttributeSource event;
    event.AddAttribute(ATTR_NAME_ATTR_NAME, name);
    event.AddAttribute(ATTR_NAME_OLD_VALUE, oldValue);
    event.AddAttribute(ATTR_NAME_NEW_VALUE, newValue);
    EmitDeviceEvent(std::move(event), device, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE);
}

void EventDelta::EmitDeviceEvent(Core::AttributeSource event, const Core::Device& device, const char* qualifier)
{
    event.AddAttribute(ATTR_NAME_EVENT_TIME_STAMP, Common::time().toString());
    event.AddAttribute(ATTR_NAME_TYPE, device.GetType());
    event.AddAttribute(ATTR_NAME_EVENT_QUALIFIER, qualifier);
    event.AddAttribute(ATTR_NAME_UNIQUE_ID, device.GetValueFor(ATTR_NAME_UNIQUE_ID));
    m_subscriber.AddEvent(event);
}
