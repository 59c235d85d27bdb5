#include "core/capability_finder.h"

#include "interface/vocabulary.h"

namespace Core {
namespace {

using namespace Interface::Vocabulary;

std::string labelOf(const Capability& node)
{
    if (node.GetTag() == ATTR_NAME_CAPABILITY)
        return "ROOT";
    return node.GetTag() == ATTR_NAME_CAPABILITY_CLASS ? node.argumentName() : node.value();
}

} // namespace

CapabilityFinder& CapabilityFinder::AddAttribute(std::string_view name, AttributeValue value)
{
    m_criteria.insert_or_assign(std::string(name), std::move(value));
    return *this;
}

CapabilityPtr CapabilityFinder::FindFirst() const
{
    const CapabilityList found = FindChildren();
    return found.empty() ? nullptr : found.front();
}

CapabilityList CapabilityFinder::FindChildren() const
{
    CapabilityList found = m_root ? m_root->Children() : CapabilityList();
    found.remove_if([this](const CapabilityPtr& child) { return !Matches(*child); });
    return found;
}

CapabilityList CapabilityFinder::FindDescendants() const
{
    CapabilityList found;
    for (const Path& path : CollectPaths())
        found.push_back(path.node);
    return found;
}

std::vector<CapabilityFinder::Path> CapabilityFinder::CollectPaths() const
{
    std::vector<Path> found;
    if (m_root)
        collectPaths(*m_root, labelOf(*m_root), found);
    return found;
}

void CapabilityFinder::collectPaths(const Capability& parent, const std::string& prefix, std::vector<Path>& found) const
{
    for (const CapabilityPtr& child : parent.Children()) {
        const std::string labels = prefix + '|' + labelOf(*child);
        if (Matches(*child))
            found.push_back({child, labels});
        else
            collectPaths(*child, labels, found);
    }
}

} // namespace Core
