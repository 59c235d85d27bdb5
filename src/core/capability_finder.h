#pragma once

#include "core/capability.h"

namespace Core {

/// Searches below a capability node for the nodes whose attributes have given texts. The node itself is never tested,
/// and a null node has nothing below it.
class CapabilityFinder {
public:
    /// A match, and the labels from the start down to it: "ROOT|ATTR_NAME_RAID|ATTR_VALUE_RAID_5".
    struct Path {
        CapabilityPtr node;
        std::string labels;
    };

    explicit CapabilityFinder(CapabilityPtr root) : m_root(std::move(root)) {}

    /// Replaces an earlier criterion of the same name. Without criteria every node matches.
    CapabilityFinder& AddAttribute(std::string_view name, AttributeValue value);
    bool Matches(const Capability& node) const { return node.HasAttributeValues(m_criteria); }

    /// The first matching child, or null.
    CapabilityPtr FindFirst() const;
    CapabilityList FindChildren() const;

    /// Both go to any depth, but not below a node that matches.
    CapabilityList FindDescendants() const;
    std::vector<Path> CollectPaths() const;

private:
    void collectPaths(const Capability& parent, const std::string& prefix, std::vector<Path>& found) const;

    CapabilityPtr m_root;
    AttributeMap m_criteria;
};

} // namespace Core
