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
    m_attributes.insert_or_assign(std::string(name), std::move(value));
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
    return device.HasAttributeValues(m_attributes) && std::all_of(m_operations.begin(), m_operations.end(), offers) &&
           PassesFilters(device) && std::all_of(m_associations.begin(), m_associations.end(), holds);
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
    Collect(m_start, search);
    return std::move(search.found);
}

DevicePtr DeviceFinder::FindFirst(Direction direction) const
{
    Search search{.direction = direction, .stopsAtFirst = true};
    Collect(m_start, search);
    return search.found.empty() ? nullptr : search.found.front();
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
