#pragma once

#include "core/attribute_source.h"
#include "core/fwd.h"

namespace Core {

/// A tree of named values, the shape of a diagnostic report: `first` is the name of a node, `second` its value.
/// A copy shares the children of its source.
class AttributeComposite : public Attribute {
public:
    using List = std::list<CompositePtr>;

    AttributeComposite() = default;
    explicit AttributeComposite(Attribute attribute) : Attribute(std::move(attribute)) {}
    explicit AttributeComposite(std::string_view nodeName, AttributeValue nodeValue = {});

    const List& Children() const { return m_children; }

    /// The first child of that name, or null.
    CompositePtr FindChild(std::string_view childName) const;

    /// Appends the child even if it is there already.
    void AddComposite(CompositePtr child) { m_children.push_back(std::move(child)); }

    /// Appends a new child and returns it.
    AttributeComposite& AddComposite(std::string_view childName, AttributeValue childValue = {});

    /// Removes the first entry for that very object. Yields the position after it, or the end when there is none.
    List::const_iterator RemoveComposite(const CompositePtr& child);

private:
    List m_children;
};

/// Marks the operations whose result holds a composite.
class AttributeCompositePublisher {};

} // namespace Core
