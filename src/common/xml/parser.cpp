#include "common/xml/parser.h"

#include "common/text.h"

#include <optional>

namespace Common {
namespace {

struct Tag {
    std::string text; ///< All between the angle brackets, as written, but the slash of an empty element's tag.
    std::string name;
    XmlElement::Attributes attributes;
    bool isClosing = false;
    bool isEmpty = false;
};

bool endsWord(char character)
{
    return character == '>' || character == '/' || IsBlank(character);
}

/// Splits name="value". Whatever follows the '=' and whatever comes last pass for the quotes.
pair<std::string, std::string> splitAttribute(std::string_view token)
{
    const std::size_t equals = token.find('=');
    std::string_view value = equals == std::string_view::npos ? token : token.substr(equals + 1);
    value = value.size() > 2 ? value.substr(1, value.size() - 2) : "";
    return {std::string(token.substr(0, equals)), std::string(value)};
}

/// Cuts tags and texts off the front of a document. A tag that the end cuts short counts as ended there.
class Scanner {
public:
    explicit Scanner(std::string_view text, std::vector<std::string>* comments = nullptr)
        : m_rest(text), m_comments(comments)
    {}

    bool atEnd() const { return m_rest.empty(); }

    /// Stops in front of a comment that never ends, where no tag can be read.
    void skipWhitespaceAndComments()
    {
        do
            skipWhitespace();
        while (skipComment());
    }

    std::optional<Tag> readTag()
    {
        if (m_rest.starts_with(kCommentStart) || !skip('<'))
            return std::nullopt;

        Tag tag;
        const std::string_view opening = m_rest;
        tag.isClosing = skip('/');
        tag.name = take(std::find_if(m_rest.begin(), m_rest.end(), endsWord) - m_rest.begin());
        if (tag.name.empty() && !tag.isClosing)
            return std::nullopt;

        tag.attributes = readAttributes();
        tag.text = opening.substr(0, opening.size() - m_rest.size());
        take(1); // The '>' of an open tag or the '/' of an empty one.
        tag.isEmpty = skip('>');
        return tag;
    }

    std::string readText() { return std::string(take(m_rest.find('<'))); }

private:
    static constexpr std::string_view kCommentStart = "<!--";
    static constexpr std::string_view kCommentEnd = "-->";

    std::string_view take(std::size_t count)
    {
        const std::string_view taken = m_rest.substr(0, count);
        m_rest.remove_prefix(taken.size());
        return taken;
    }

    bool skip(char character)
    {
        const bool found = m_rest.starts_with(character);
        if (found)
            take(1);
        return found;
    }

    void skipWhitespace() { take(std::find_if_not(m_rest.begin(), m_rest.end(), IsBlank) - m_rest.begin()); }

    bool skipComment()
    {
        if (!m_rest.starts_with(kCommentStart))
            return false;

        const std::size_t end = m_rest.find(kCommentEnd, kCommentStart.size());
        if (end == std::string_view::npos)
            return false;

        const std::string_view comment = take(end + kCommentEnd.size());
        if (m_comments)
            m_comments->emplace_back(comment.substr(kCommentStart.size(), end - kCommentStart.size()));
        return true;
    }

    XmlElement::Attributes readAttributes()
    {
        XmlElement::Attributes attributes;
        for (skipWhitespace(); !atEnd() && !endsWord(m_rest.front()); skipWhitespace())
            attributes.insert(splitAttribute(readAttributeToken()));
        return attributes;
    }

    /// One word, in which a quoted part runs up to its own kind of quote. A quote in first place opens nothing.
    std::string_view readAttributeToken()
    {
        std::size_t length = 1;
        while (length < m_rest.size() && !endsWord(m_rest[length])) {
            const char character = m_rest[length];
            if (character == '"' || character == '\'')
                length = std::min(m_rest.find(character, length + 1), m_rest.size());
            ++length;
        }
        return take(length);
    }

    std::string_view m_rest;
    std::vector<std::string>* m_comments;
};

class TreeBuilder {
public:
    /// The innermost open element, else the one just closed. May be null.
    const shared_ptr<XmlElement>& current() const { return m_current; }

    void open(const Tag& tag, std::string text)
    {
        auto element = std::make_shared<XmlElement>(tag.name);
        element->setTag(tag.text);
        element->setText(std::move(text));
        for (const auto& [name, value] : tag.attributes)
            element->setAttribute(name, value);

        if (m_current)
            m_current->addChild(element);
        if (!tag.isEmpty) {
            m_open.push_back(element);
            m_current = element;
        }
    }

    void close(std::string name)
    {
        if (m_open.empty()) {
            m_current = nullptr;
            return;
        }

        m_open.back()->setClosingName(std::move(name));
        m_open.pop_back();
        if (!m_open.empty())
            m_current = m_open.back();
    }

private:
    vector<shared_ptr<XmlElement>> m_open;
    shared_ptr<XmlElement> m_current;
};

shared_ptr<XmlElement> parseDocument(std::string_view text, std::vector<std::string>* comments)
{
    Scanner scanner(text, comments);
    TreeBuilder tree;
    for (scanner.skipWhitespaceAndComments(); !scanner.atEnd(); scanner.skipWhitespaceAndComments()) {
        const std::optional<Tag> tag = scanner.readTag();
        if (!tag)
            return nullptr;

        if (tag->isClosing)
            tree.close(tag->name);
        else
            tree.open(*tag, scanner.readText());
    }
    return tree.current();
}

} // namespace

void XmlParser::parse(std::string_view text, const shared_ptr<XmlElement>& root, std::vector<std::string>* comments)
{
    const shared_ptr<XmlElement> document = parseDocument(text, comments);
    *root = document ? *document : XmlElement("");
}

} // namespace Common
