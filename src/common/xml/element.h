#pragma once

#include "common/containers.h"

#include <vector>

namespace Common {

/// An element of an XML document. Children are shared, never copied.
class XmlElement {
public:
    using Attributes = map<std::string, std::string>;
    using Children = list<shared_ptr<XmlElement>>;

    /// The name of the element that stands for a missing one.
    static constexpr char kNullName[] = "null";

    explicit XmlElement(std::string name) : m_name(std::move(name)) {}
    XmlElement(const XmlElement&) = default;
    XmlElement& operator=(const XmlElement&) = default;
    ~XmlElement();

    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    /// The opening tag as it was written, without its angle brackets and the slash that ends an empty element: the
    /// name and the attributes, each as it stands (`Controller ID="Slot 1" Note="rack two"`). Empty for an element that
    /// was made rather than read.
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

    /// What follows the opening tag, as it was written, but for the comments and processing instructions within it and
    /// the marks of its character-data sections.
    const std::string& getText() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    /// Where in the text, in ascending order, something that is no part of it stood, or a character-data section began
    /// or ended: none at its start or its end.
    const std::vector<std::size_t>& textCuts() const { return m_textCuts; }
    void setTextCuts(std::vector<std::size_t> cuts) { m_textCuts = std::move(cuts); }

    const Attributes& attributes() const { return m_attributes; }

    /// Empty when absent.
    std::string getAttribute(std::string_view name) const { return m_attributes.valueOr(name); }
    bool hasAttribute(std::string_view name) const { return m_attributes.contains(name); }
    void setAttribute(const std::string& name, std::string value) { m_attributes[name] = std::move(value); }
    void removeAttribute(const std::string& name) { m_attributes.erase(name); }

    /// The name that the tag which closed the element carried, which need not be its own: a closing tag closes the
    /// innermost element whatever its name. Empty for an empty element, for one that was never closed, and for one
    /// that a closing tag without a name closed (`</>`, `</ x>`).
    const std::string& closingName() const { return m_closingName; }
    /// Whether a closing tag closed the element: not an empty element, nor one that was never closed.
    bool isClosedByATag() const { return m_isClosedByATag; }
    void setClosingName(std::string name)
    {
        m_closingName = std::move(name);
        m_isClosedByATag = true;
    }

    const Children& children() const { return m_children; }
    void addChild(shared_ptr<XmlElement> child) { m_children.push_back(std::move(child)); }

    /// Removes every entry that is this very element.
    void removeChild(const shared_ptr<XmlElement>& child) { m_children.remove(child); }

    /// The first child of exactly that name, else a new element named kNullName.
    shared_ptr<XmlElement> getChild(std::string_view name) const;
    bool hasChild(std::string_view name) const { return getChild(name)->getName() != kNullName; }

private:
    std::string m_name;
    std::string m_tag;
    std::string m_text;
    std::vector<std::size_t> m_textCuts;
    Attributes m_attributes;
    Children m_children;
    std::string m_closingName;
    bool m_isClosedByATag = false;
};

} // namespace Common
