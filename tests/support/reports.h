#pragma once

// Reading the tree of a diagnostic report.

#include "core/attribute_composite.h"

#include <string>
#include <vector>

namespace Testing {

using Lines = std::vector<std::string>;

/// One node of a report, or none: a path that leads nowhere reads as "<no node>".
class Report {
public:
    explicit Report(Core::CompositePtr node) : m_node(std::move(node)) {}

    /// The root that the result of a diagnostic operation holds.
    explicit Report(const Core::OperationReturn& result);

    bool exists() const { return m_node != nullptr; }

    /// The first child whose ATTR_NAME_NAME is `name`; the child at a position.
    Report operator[](std::string_view name) const;
    Report child(std::size_t position) const;
    std::size_t childCount() const { return m_node ? m_node->Children().size() : 0; }

    /// The entry under `key`, as text: a pair as "name=value", a map as "{...}", an absent one as "<none>".
    /// Terms lose their ATTR_NAME_ and ATTR_VALUE_.
    std::string operator()(std::string_view key) const;

    /// The entry itself, for its type; an empty text when there is none.
    Core::AttributeValue entry(std::string_view key) const;

    /// The kind and all entries: "INDEX ASSOCIATION={DEVICE_NUMBER=7} VALUE=7".
    std::string text() const;

    /// For each child its entry under `key`, or its whole text.
    Lines each(std::string_view key) const;
    Lines lines() const;

private:
    Core::CompositePtr m_node;
};

} // namespace Testing
