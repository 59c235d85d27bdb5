#include "core/device_finder.h"

#include "core/filter.h"
#include "interface/vocabulary.h"

#include <algorithm>

namespace Core {

struct DeviceFinder::Search {
    Direction direction;
    bool includesDeleted = false;
    bool stopsAtFirst = false;
    DeviceList found;

    bool isOver() const { return stopsAtFirst && !found.empty(); }
};

DeviceFinder& DeviceFinder::AddAttribute(std::string_view name, AttributeValue value)
{
    if (name == Interface::Vocabulary::ATTR_NAME_TYPE) {
        const auto* text = value.get<std::string>();
        m_type = text ? *text : value.toString();
    } else {
        m_attributes.insert_or_assign(std::string(name), std::move(value));
    }
    return *this;
}

DeviceFinder& DeviceFinder::AddType(std::string_view type)
{
    return AddAttribute(Interface::Vocabulary::ATTR_NAME_TYPE, type);
}

DeviceFinder& DeviceFinder::AddOperation(std::string_view name)
{
    m_operations.emplace_back(name);
    return *this;
}

DeviceFinder& DeviceFinder::AddFilter(std::shared_ptr<const Filter> filter)
{
    m_filters.push_back(std::move(filter));
    return *this;
}

DeviceFinder& DeviceFinder::AddAssociation(std::string_view name)
{
    m_associations.emplace_back(name);
    return *this;
}

bool DeviceFinder::Matches(Device& device) const
{
    const auto offers = [&](const std::string& name) { return device.HasOperation(name); };
    const auto holds = [&](const std::string& name) { return device.HasAssociation(name); };
    return (!m_type || device.IsType(*m_type)) && device.HasAttributeValues(m_attributes) &&
           std::all_of(m_operations.begin(), m_operations.end(), offers) && PassesFilters(device) &&
           std::all_of(m_associations.begin(), m_associations.end(), holds);
}

bool DeviceFinder::PassesFilters(Device& device) const
{
    // Filters can send commands; each gets its turn, whatever the others said.
    bool passes = true;
    for (const auto& filter : m_filters)
        passes &= filter->Apply(device).IsAvailable();
    return passes;
}

DeviceList DeviceFinder::Find(Direction direction) const
{
    Search search{.direction = direction, .includesDeleted = m_findsDeleted};
    Start(search);
    return std::move(search.found);
}

DevicePtr DeviceFinder::FindFirst(Direction direction) const
{
    Search search{.direction = direction, .stopsAtFirst = true};
    Start(search);
    return search.found.empty() ? nullptr : search.found.front();
}

void DeviceFinder::Start(Search& search) const
{
    // A search downwards by type meets the same devices in the same order through the type index.
    if (m_start && m_type && search.direction == Direction::Down && !search.includesDeleted)
        CollectOfType(search);
    else if (m_start && search.direction == Direction::Up && IsReadOnly())
        CollectUpwards(search);
    else
        Collect(m_start, search);
}

bool DeviceFinder::IsReadOnly() const
{
    return m_operations.empty() && m_filters.empty();
}

void DeviceFinder::CollectUpwards(Search& search) const
{
    // The same walk as Collect, which takes each parent as it goes; here the tree's lock keeps the ancestors, and
    // only a match is taken. A parent on its way out ends the search in both.
    const Device::TreeLock lock(*m_start);
    for (Device* device = m_start.get(); device && !search.isOver(); device = device->m_parent) {
        if (device->weak_from_this().expired() || (device->m_deleted && !search.includesDeleted))
            return;
        if (Matches(*device))
            search.found.push_back(device->GetOwner());
    }
}

void DeviceFinder::CollectOfType(Search& search) const
{
    std::vector<DevicePtr> candidates;
    {
        const Device::TreeLock lock(*m_start);
        const std::vector<Device*>& ofType = m_start->PresentOfType(*m_type);
        // Attributes and associations are only read, so without operations or filters the index serves to the end.
        if (IsReadOnly()) {
            for (Device* device : ofType) {
                if (search.isOver())
                    return;
                if (Matches(*device))
                    search.found.push_back(device->GetOwner());
            }
            return;
        }
        candidates.reserve(ofType.size());
        for (Device* device : ofType)
            candidates.push_back(device->GetOwner());
    }
    // Looking up an operation may apply filters, which may search the tree in turn: the index is not used past this
    // point.
    for (DevicePtr& candidate : candidates) {
        if (search.isOver())
            return;
        if (Matches(*candidate))
            search.found.push_back(std::move(candidate));
    }
}

void DeviceFinder::Collect(const DevicePtr& device, Search& search) const
{
    if (!device || search.isOver() || !(search.includesDeleted || device->IsPresent()))
        return;
    if (Matches(*device))
        search.found.push_back(device);

    if (search.direction == Direction::Up) {
        Collect(device->GetParent(), search);
    } else if (search.direction == Direction::Down) {
        for (const DevicePtr& child : device->Children())
            Collect(child, search);
    }
}

} // namespace Core
