#include "common/xml/element.h"

namespace Common {

XmlElement::~XmlElement()
{
    // Takes the tree apart level by level: a document nested deeply enough would overflow the stack otherwise.
    while (!m_children.empty()) {
        if (m_children.front().use_count() == 1)
            m_children.splice(m_children.end(), m_children.front()->m_children);
        m_children.pop_front();
    }
}

shared_ptr<XmlElement> XmlElement::getChild(std::string_view name) const
{
    for (const auto& child : m_children) {
        if (child->getName() == name)
            return child;
    }
    return std::make_shared<XmlElement>(kNullName);
}

} // namespace Common
