#include "common/xml/parser.h"

#include "common/text.h"

#include <algorithm>
#include <optional>

namespace Common {
namespace {

struct Tag {
    std::string text; ///< All between the angle brackets, as written, but the slash of an empty element's tag.
    std::string name;
    XmlElement::Attributes attributes;
    bool isClosing = false;
    bool isEmpty = false;
    bool quoteLeftOpen = false; ///< A quote in it runs to the end of the text.
};

bool endsWord(char character)
{
    return character == '>' || character == '/' || IsBlank(character);
}

bool isQuote(char character)
{
    return character == '"' || character == '\'';
}

/// Splits name="value". Whatever comes last passes for the closing quote. A value that no quote opens is no XML value,
/// and reads as empty: cut to fit the quotes that it lacks, `ID=123` would name logical drive 2.
pair<std::string, std::string> splitAttribute(std::string_view token)
{
    const std::size_t equals = token.find('=');
    std::string_view value = equals == std::string_view::npos ? token : token.substr(equals + 1);
    const bool quoted = equals == std::string_view::npos || (!value.empty() && isQuote(value.front()));
    value = quoted && value.size() > 2 ? value.substr(1, value.size() - 2) : "";
    return {std::string(token.substr(0, equals)), std::string(value)};
}

/// Cuts tags and texts off the front of a document. A tag that the end cuts short counts as ended there.
class Scanner {
public:
    explicit Scanner(std::string_view text, std::vector<std::string>* comments = nullptr)
        : m_text(text), m_rest(text), m_comments(comments)
    {}

    bool atEnd() const { return m_rest.empty(); }

    /// The offset in the text of what is left.
    std::size_t offset() const { return m_text.size() - m_rest.size(); }

    /// Passes over what stands between tags and is no text: comments, processing instructions, and character data of
    /// blanks alone. Stops in front of one that never ends, where no tag can be read.
    void skipWhitespaceAndComments()
    {
        do
            skipWhitespace();
        while (skipComment() || skipProcessingInstruction() || skipBlankCharacterData());
    }

    std::optional<Tag> readTag()
    {
        // What is left of a comment, an instruction or a character-data section here never ends.
        if (m_rest.starts_with(kCommentStart) || m_rest.starts_with(kCharacterDataStart) ||
            (m_rest.starts_with(kInstructionStart) && !isTheDeclaration()) || !skip('<'))
            return std::nullopt;

        Tag tag;
        const std::string_view opening = m_rest;
        tag.isClosing = skip('/');
        tag.name = take(std::find_if(m_rest.begin(), m_rest.end(), endsWord) - m_rest.begin());
        if (tag.name.empty() && !tag.isClosing)
            return std::nullopt;

        m_quoteLeftOpen = false;
        tag.attributes = readAttributes();
        tag.quoteLeftOpen = m_quoteLeftOpen;
        tag.text = opening.substr(0, opening.size() - m_rest.size());
        take(1); // The '>' of an open tag or the '/' of an empty one.
        tag.isEmpty = skip('>');
        m_isBeforeTheFirstElement = m_isBeforeTheFirstElement && tag.name.starts_with('?');
        return tag;
    }

    /// The text up to the next tag. A comment or a processing instruction within it is no part of it, and the text on
    /// either side joins up; a character-data section gives what it holds, as it stands. `cuts` gets where they stood.
    std::string readText(std::vector<std::size_t>& cuts)
    {
        std::string text;
        const auto cut = [&] {
            if (!text.empty() && (cuts.empty() || cuts.back() != text.size()))
                cuts.push_back(text.size());
        };
        for (;;) {
            text += take(m_rest.find('<'));
            if (const std::optional<std::string_view> data = takeCharacterData()) {
                cut();
                text += *data;
                cut();
            } else if (skipComment() || skipProcessingInstruction()) {
                cut();
            } else {
                if (!cuts.empty() && cuts.back() == text.size())
                    cuts.pop_back();
                return text;
            }
        }
    }

private:
    static constexpr std::string_view kCommentStart = "<!--";
    static constexpr std::string_view kCommentEnd = "-->";
    static constexpr std::string_view kInstructionStart = "<?";
    static constexpr std::string_view kInstructionEnd = "?>";
    static constexpr std::string_view kCharacterDataStart = "<![CDATA[";
    static constexpr std::string_view kCharacterDataEnd = "]]>";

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

    /// A processing instruction says something to a program that reads the document, not what it holds. Those before
    /// the first element, the XML declaration among them, are the exception.
    bool skipProcessingInstruction()
    {
        if (!m_rest.starts_with(kInstructionStart) || isTheDeclaration())
            return false;

        const std::size_t end = m_rest.find(kInstructionEnd, kInstructionStart.size());
        if (end == std::string_view::npos)
            return false;
        take(end + kInstructionEnd.size());
        return true;
    }

    /// The declaration reads as the tag of an element "?xml" that is never closed: the element that holds the
    /// document. Every instruction before the first element has always read so, whatever it is and in whatever case it
    /// is written, each within the one before, and so a script that starts with another, or with the declaration's
    /// name in capitals, reads as it did.
    bool isTheDeclaration() const { return m_isBeforeTheFirstElement && m_rest.starts_with(kInstructionStart); }

    /// What a character-data section holds; nothing where none starts here, or the one that starts never ends.
    std::optional<std::string_view> takeCharacterData()
    {
        if (!m_rest.starts_with(kCharacterDataStart))
            return std::nullopt;

        const std::size_t end = m_rest.find(kCharacterDataEnd, kCharacterDataStart.size());
        if (end == std::string_view::npos)
            return std::nullopt;
        return take(end + kCharacterDataEnd.size())
            .substr(kCharacterDataStart.size(), end - kCharacterDataStart.size());
    }

    /// Character data after a closing tag is text there, which only blanks may be.
    bool skipBlankCharacterData()
    {
        const std::string_view rest = m_rest;
        const std::optional<std::string_view> data = takeCharacterData();
        if (data && std::ranges::all_of(*data, IsBlank))
            return true;
        m_rest = rest;
        return false;
    }

    XmlElement::Attributes readAttributes()
    {
        XmlElement::Attributes attributes;
        for (skipWhitespace(); !atEnd() && !endsWord(m_rest.front()); skipWhitespace())
            attributes.insert(splitAttribute(readAttributeToken()));
        return attributes;
    }

    /// One word, in which a quoted part runs up to its own kind of quote. A quote in first place opens nothing. XML
    /// allows blanks around the equals sign (`ID = "1"`): the word is read as written without them.
    std::string readAttributeToken()
    {
        std::string token;
        std::size_t length = 1;
        for (;;) {
            while (length < m_rest.size() && !endsWord(m_rest[length])) {
                const char character = m_rest[length];
                if (isQuote(character)) {
                    // Wherever it stands, a quote that nothing closes takes in the rest of the text.
                    length = std::min(m_rest.find(character, length + 1), m_rest.size());
                    m_quoteLeftOpen = m_quoteLeftOpen || length == m_rest.size();
                }
                ++length;
            }
            token += take(length);
            const std::size_t blanks =
                static_cast<std::size_t>(std::find_if_not(m_rest.begin(), m_rest.end(), IsBlank) - m_rest.begin());
            if (blanks == 0 || blanks == m_rest.size())
                return token;
            const std::size_t equals = token.find('=');
            const char next = m_rest[blanks];
            const bool signFollows = equals == std::string::npos && next == '=';
            const bool valueFollows = equals == token.size() - 1 && !endsWord(next);
            if (!signFollows && !valueFollows)
                return token;
            take(blanks);
            // The sign, or the value's first character, is no longer in first place.
            length = 0;
        }
    }

    std::string_view m_text;
    std::string_view m_rest;
    std::vector<std::string>* m_comments;
    bool m_isBeforeTheFirstElement = true;
    bool m_quoteLeftOpen = false;
};

class TreeBuilder {
public:
    /// The innermost open element, else the one just closed. May be null.
    const shared_ptr<XmlElement>& current() const { return m_current; }

    void open(const Tag& tag, std::string text, std::vector<std::size_t> textCuts)
    {
        auto element = std::make_shared<XmlElement>(tag.name);
        element->setTag(tag.text);
        element->setText(std::move(text));
        element->setTextCuts(std::move(textCuts));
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

/// Matches closing tags to the elements that they close by name, beside the tree, which closes the innermost whatever
/// the name, and keeps the first flaw that it meets. A declaration reads as an element that stays open, which, standing
/// before the document, holds it as the XML declaration does: it is given only where the text has no other flaw.
class FlawFinder {
public:
    using Flaw = XmlParser::Flaw;

    explicit FlawFinder(std::string_view text) : m_text(text) {}

    /// A tag read from `offset` of the text, where its '<' stands. Past the first flaw nothing is looked at: what the
    /// tags after it hold is never given, and matching them to elements that a stray closing tag left open would cost
    /// each of them the whole stack.
    void read(const Tag& tag, std::size_t offset)
    {
        if (m_first)
            return;
        const bool isADeclaration = !tag.isClosing && tag.name.starts_with('!');
        if (m_isFirst) {
            m_isFirst = false;
            if (tag.isClosing || !(tag.name.starts_with('?') || isADeclaration))
                note(Flaw::Kind::NoDeclaration, tag.name, offset);
        }
        // The rest of the text is the tag's, whatever tags it seems to hold. The quotes of a declaration
        // (`SYSTEM "a.dtd"`) are not read as XML reads them: the declaration is the flaw.
        if (tag.quoteLeftOpen && !isADeclaration)
            note(Flaw::Kind::QuoteLeftOpen, (tag.isClosing ? "/" : "") + tag.name, offset);
        if (tag.isClosing)
            close(tag.name, offset);
        else if (isADeclaration) {
            if (!m_declaration)
                m_declaration = Flaw{.kind = Flaw::Kind::Declaration, .name = tag.name, .offset = offset};
        } else if (!tag.name.starts_with('?') && !tag.isEmpty)
            m_open.push_back({.offset = offset, .length = tag.name.size()});
    }

    /// At the end of the text. An element still open is left open, but for an instruction that holds the document.
    std::optional<Flaw> end()
    {
        if (m_isFirst)
            note(Flaw::Kind::NoDeclaration, "", 0);
        if (!m_open.empty())
            noteLeftOpen(m_open.front());
        return m_first ? m_first : m_declaration;
    }

private:
    /// An element open by name: where its tag begins, and how long its name is.
    struct Open {
        std::size_t offset;
        std::size_t length;
    };

    std::string_view nameOf(const Open& open) const { return m_text.substr(open.offset + 1, open.length); }

    void close(std::string_view name, std::size_t offset)
    {
        // Most close the innermost, in the same case.
        const auto closes = [&](const Open& open) {
            return open.length == name.size() && (nameOf(open) == name || equalsIgnoringCase(nameOf(open), name));
        };
        const auto closed = std::find_if(m_open.rbegin(), m_open.rend(), closes);
        if (closed == m_open.rend())
            return note(Flaw::Kind::StrayClosing, name, offset);
        // Those inside the element that it closes are left open, the outermost first.
        const auto element = closed.base() - 1;
        if (const auto inside = element + 1; inside != m_open.end())
            noteLeftOpen(*inside);
        m_open.erase(element, m_open.end());
    }

    void noteLeftOpen(const Open& open) { note(Flaw::Kind::LeftOpen, nameOf(open), open.offset); }

    void note(Flaw::Kind kind, std::string_view name, std::size_t offset)
    {
        if (!m_first)
            m_first = Flaw{.kind = kind, .name = std::string(name), .offset = offset};
    }

    std::string_view m_text;
    std::vector<Open> m_open;
    bool m_isFirst = true;
    std::optional<Flaw> m_first;
    std::optional<Flaw> m_declaration;
};

struct Parsed {
    shared_ptr<XmlElement> document;       ///< May be null.
    std::optional<std::size_t> unfollowed; ///< Where a tag could not be read.
};

Parsed parseDocument(std::string_view text, std::vector<std::string>* comments, std::optional<XmlParser::Flaw>* flaw)
{
    Scanner scanner(text, comments);
    TreeBuilder tree;
    FlawFinder flaws(text);
    for (scanner.skipWhitespaceAndComments(); !scanner.atEnd(); scanner.skipWhitespaceAndComments()) {
        const std::size_t offset = scanner.offset();
        const std::optional<Tag> tag = scanner.readTag();
        if (!tag)
            return {.document = nullptr, .unfollowed = scanner.offset()};

        if (flaw)
            flaws.read(*tag, offset);
        if (tag->isClosing)
            tree.close(tag->name);
        else {
            std::vector<std::size_t> cuts;
            std::string elementText = scanner.readText(cuts);
            tree.open(*tag, std::move(elementText), std::move(cuts));
        }
    }
    if (flaw)
        *flaw = flaws.end();
    return {.document = tree.current(), .unfollowed = std::nullopt};
}

} // namespace

std::optional<std::size_t> XmlParser::parse(std::string_view text, const shared_ptr<XmlElement>& root,
                                            std::vector<std::string>* comments, std::optional<Flaw>* flaw)
{
    if (flaw)
        flaw->reset();
    const Parsed parsed = parseDocument(text, comments, flaw);
    *root = parsed.document ? *parsed.document : XmlElement("");
    return parsed.unfollowed;
}

} // namespace Common
