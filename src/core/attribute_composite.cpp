#include "core/attribute_composite.h"

#include <algorithm>

namespace Core {

AttributeComposite::AttributeComposite(std::string_view nodeName, AttributeValue nodeValue)
    : Attribute(nodeName, std::move(nodeValue))
{}

CompositePtr AttributeComposite::FindChild(std::string_view childName) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const CompositePtr& child) { return child->first == childName; });
    return found == m_children.end() ? nullptr : *found;
}

AttributeComposite& AttributeComposite::AddComposite(std::string_view childName, AttributeValue childValue)
{
    return *m_children.emplace_back(std::make_shared<AttributeComposite>(childName, std::move(childValue)));
}

AttributeComposite::List::const_iterator AttributeComposite::RemoveComposite(const CompositePtr& child)
{
    const auto found = std::find(m_children.cbegin(), m_children.cend(), child);
    return found == m_children.cend() ? found : m_children.erase(found);
}

} // namespace Core
