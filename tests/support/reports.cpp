#include "tests/support/reports.h"

#include "core/operation_return.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Testing {
namespace {

constexpr const char* kNoNode = "<no node>";

std::string withoutPrefix(std::string term)
{
    for (const std::string_view prefix : {"ATTR_NAME_", "ATTR_VALUE_"}) {
        if (term.starts_with(prefix))
            term.erase(0, prefix.size());
    }
    return term;
}

std::string render(const Core::AttributeValue& value);

std::string render(const Core::AttributeMap& entries)
{
    std::string text;
    for (const auto& [key, value] : entries)
        text += (text.empty() ? "" : " ") + withoutPrefix(key) + "=" + render(value);
    return text;
}

std::string render(const Core::AttributeValue& value)
{
    if (const auto* pair = value.get<Core::Attribute>())
        return withoutPrefix(pair->first) + "=" + render(pair->second);
    if (const auto* map = value.get<Core::AttributeMap>())
        return "{" + render(*map) + "}";
    return withoutPrefix(value.toString());
}

Core::AttributeMap contentOf(const Core::CompositePtr& node)
{
    const auto* content = node ? node->second.get<Core::AttributeMap>() : nullptr;
    return content ? *content : Core::AttributeMap();
}

} // namespace

Report::Report(const Core::OperationReturn& result)
{
    for (const auto& [name, value] : result.Attributes()) {
        if (name == ATTR_NAME_DIAGNOSTIC_DATA)
            m_node = *value.get<Core::CompositePtr>();
    }
}

Report Report::operator[](std::string_view name) const
{
    for (std::size_t position = 0; position < childCount(); ++position) {
        if (child(position).entry(ATTR_NAME_NAME).toString() == name)
            return child(position);
    }
    return Report(nullptr);
}

Report Report::child(std::size_t position) const
{
    return Report(position < childCount() ? *std::next(m_node->Children().begin(), position) : nullptr);
}

std::string Report::operator()(std::string_view key) const
{
    if (!m_node)
        return kNoNode;
    return contentOf(m_node).contains(key) ? render(entry(key)) : "<none>";
}

Core::AttributeValue Report::entry(std::string_view key) const
{
    return contentOf(m_node).valueOr(key);
}

std::string Report::text() const
{
    return m_node ? withoutPrefix(m_node->first) + " " + render(contentOf(m_node)) : kNoNode;
}

Lines Report::each(std::string_view key) const
{
    Lines texts(m_node ? 0 : 1, kNoNode);
    for (std::size_t position = 0; position < childCount(); ++position)
        texts.push_back(child(position)(key));
    return texts;
}

Lines Report::lines() const
{
    Lines texts(m_node ? 0 : 1, kNoNode);
    for (std::size_t position = 0; position < childCount(); ++position)
        texts.push_back(child(position).text());
    return texts;
}

} // namespace Testing
