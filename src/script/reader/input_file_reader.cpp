#include "script/reader/input_file_reader.h"

#include "common/streams/file_text.h"
#include "common/streams/input_stream.h"
#include "common/text.h"
#include "common/xml/parser.h"
#include "script/capture/left_out_marks.h"
#include "script/language/keyword_table.h"
#include "script/language/secret_keywords.h"
#include "script/support/texts.h"
#include "script/switches.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using Common::XmlElement;

/// The parser does not keep track of lines.
constexpr int kXmlLineNumber = 0;

/// The element that holds the statements of the XML form.
constexpr std::string_view kDocumentElement = "Config.document";

/// Some editors leave this byte in a line.
constexpr char kStrayByte = '\xFF';

/// Far longer than any statement: a list of every drive of the largest controller fits many times over.
constexpr std::size_t kLongestLine = std::size_t{64} * 1024;

/// Below the document element. A statement of a logical drive, inside its array and its controller, is the fourth.
constexpr std::size_t kDeepestElement = 16;

/// Some editors save a UTF-8 text with this mark before its first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// False at the end of the file, and for a line that a read error has cut short. A line longer than the limit comes
/// cut short at one character past it.
bool readWholeLine(Common::InputStream& file, std::string& line)
{
    if (file.isEOF())
        return false;
    file >> Common::InputStream::readLine >> line;
    return !file.hasFailed();
}

/// Line `lineNumber` of the file, which has been read up to it. A byte-order mark is no part of the first line, nor
/// of its length; anywhere else it is text like any other.
bool readLineOfScript(Common::InputStream& file, int lineNumber, std::string& line)
{
    if (lineNumber != 1)
        return readWholeLine(file, line);

    file.setLineLimit(kLongestLine + kByteOrderMark.size());
    const bool whole = readWholeLine(file, line);
    file.setLineLimit(kLongestLine);
    if (line.starts_with(kByteOrderMark))
        line.erase(0, kByteOrderMark.size());
    return whole;
}

bool isCutShortMark(std::string_view line)
{
    return line.starts_with(Common::kCutShortKeyword) && line.substr(Common::kCutShortKeyword.size()).starts_with('=');
}

struct Descendant {
    const XmlElement* element;
    std::size_t depth; ///< 1 for a child of the top.
};

/// Whether what follows a statement, in either form, may be its secret or the rest of it: its key is a secret keyword
/// or may hold one mistyped at most once, its value holds one, or one runs on from its key into its value
/// (`Encryption=Password= Qv3`).
bool mayOpenASecret(std::string_view key, std::string_view value)
{
    return Command::mayBeASecretKeyword(key) || holdsSecretKeyword(value) ||
           secretKeywordAcross(Trim(key), value, false).has_value();
}

/// Whether a line of the ini form may have its secret, or the rest of it, on the next line. A comment is prose, and
/// only a secret keyword that it names written right counts. A line without an equals sign that is only the first word
/// of a secret keyword may be one that an editor broke in two.
bool lineMayOpenASecret(std::string_view line)
{
    const std::size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    // Most lines are comments or let go at their first letters, without a copy of their key.
    const std::string_view opening =
        key.substr(static_cast<std::size_t>(std::ranges::find_if_not(key, IsTrimmable) - key.begin()));
    if (opening.starts_with(';') || opening.starts_with('/'))
        return namesSecretKeyword(line);
    if (equals == std::string_view::npos)
        return isAFirstWordAlone(line) || Command::mayBeASecretKeyword(line);
    return mayOpenASecret(key, TrimLeft(line.substr(equals + 1)));
}

/// A line as the join across cuts reads it. The key and the value of a statement are two pieces of the text, and the
/// equals sign between them is a cut like a line end, which the join leaves out with the blanks around it: a keyword
/// may run on from the line before into the key, through it and into the value, mistyped anywhere. A statement without
/// a value ends at its sign, to which the next line glues nothing (`ControllerPassword=` and then `_Qv3= 1` are two
/// statements). A comment is prose, and a line without an equals sign is one piece.
std::string_view piecesOfTheLine(std::string_view line, bool isComment, std::string& joined)
{
    if (isComment)
        return line;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return line;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    const auto valueStart = std::ranges::find_if_not(value, IsTrimmable);
    if (valueStart == value.end())
        return line;
    const auto keyEnd = std::find_if_not(key.rbegin(), key.rend(), IsTrimmable).base();
    joined.assign(key.begin(), keyEnd).append(valueStart, value.end());
    return joined;
}

/// Whether the line holds nothing but blanks.
bool isBlankLine(std::string_view line)
{
    return std::ranges::all_of(line, IsTrimmable);
}

/// Whether the line is a comment: prose, which no statement continues.
bool isACommentLine(std::string_view line)
{
    const auto opening = std::ranges::find_if_not(line, IsTrimmable);
    return opening != line.end() && (*opening == ';' || *opening == '/');
}

/// Whether `key` is that of a statement of its own: a keyword that the language knows, or a typo of one that holds no
/// secret, which is named whole.
bool isAKeywordOrAPlainTypo(std::string_view key)
{
    const std::string name = ToUpper(Trim(key));
    return Command::findKeyword(name) != nullptr || isATypoOfAPlainKeywordOnly(name);
}

/// Whether the line is a statement of its own.
bool isAKeywordStatement(std::string_view line)
{
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && isAKeywordOrAPlainTypo(line.substr(0, equals));
}

/// Whether the element is a statement of a keyword that the language knows, with nothing else in its tag: what came
/// before it never withholds its name.
bool isPlainlyAKeyword(const XmlElement& element)
{
    return Trim(element.tag()).size() == element.getName().size() && Command::findKeyword(element.getName()) != nullptr;
}

/// Whether the element is one of a keyword that takes a free text, which may name a secret keyword as prose.
bool takesAFreeText(const XmlElement& element)
{
    const Keyword* keyword = Command::findKeyword(element.getName());
    return keyword && !keyword->value.isSecret && keyword->value.type == CommandType::STRING_VALUE;
}

/// Whether the element is a statement of its own: one of a keyword that the language knows, whatever the rest of its
/// tag, or one whose whole tag is a typo of a keyword that holds no secret.
bool isAStatementOfItsOwn(const XmlElement& element)
{
    return Command::findKeyword(element.getName()) != nullptr ||
           isATypoOfAPlainKeywordOnly(ToUpper(Trim(element.tag())));
}

/// The key that an element makes. It is the element's name, as the language reads it, unless the rest of its tag may
/// make a secret keyword of it: `<Encryption Password>` is no ENCRYPTION statement, as `Encryption Password=` is none
/// in the ini form, nor is `<Raid Encryption>Password=`, where one runs on from the tag into the text (`textRunsOn`).
/// Then the whole tag is an unknown key. A secret keyword's element, and one whose ID holds a secret keyword, are read
/// by their name, and their value is refused as a value that holds one.
std::string keyOf(const XmlElement& element, bool textRunsOn)
{
    const std::string& name = element.getName();
    const std::string tag = Trim(element.tag());
    if (tag.size() == name.size() || holdsSecretKeyword(element.getAttribute("ID")))
        return name;
    const Keyword* keyword = Command::findKeyword(name);
    if (keyword && keyword->value.isSecret)
        return name;
    const bool tagMayHoldASecret =
        textRunsOn || (keyword ? holdsSecretKeyword(tag) : Command::mayBeASecretKeyword(tag));
    return tagMayHoldASecret ? tag : name;
}

/// In document order. Does not recurse, as a document can nest its elements to any depth.
std::vector<Descendant> descendantsOf(const XmlElement& top)
{
    std::vector<Descendant> descendants;
    std::vector<Descendant> pending = {{&top, 0}};
    while (!pending.empty()) {
        const Descendant next = pending.back();
        pending.pop_back();
        if (next.element != &top)
            descendants.push_back(next);
        const XmlElement::Children& children = next.element->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({child->get(), next.depth + 1});
    }
    return descendants;
}

/// Whether the text holds an opening tag of the document element anywhere.
bool holdsTheDocumentTag(std::string_view text)
{
    const std::string tag = "<" + std::string(kDocumentElement);
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + 1)) {
        const std::size_t after = at + tag.size();
        if (after == text.size() || text[after] == '>' || text[after] == '/' || IsBlank(text[after]))
            return true;
    }
    return false;
}

/// Why a text that the parser followed holds no script: its first flaw, or that it holds no document element. Nothing
/// where what is known gives no reason that is true of it. `lineOf` gives the line of an offset in the text. A
/// declaration, the text's only flaw, is why only where it hid the document's element: standing before the document, it
/// reads as the XML declaration does.
template <typename LineOf>
std::string whyNoScriptIn(std::string_view text, const XmlElement& root,
                          const std::optional<Common::XmlParser::Flaw>& flaw, LineOf lineOf)
{
    using Kind = Common::XmlParser::Flaw::Kind;
    if (flaw && flaw->kind != Kind::Declaration) {
        const std::string line = lineOf(flaw->offset);
        switch (flaw->kind) {
        case Kind::NoDeclaration:
            return "it does not begin with an XML declaration";
        case Kind::LeftOpen:
            return "its " + flaw->name + " element of line " + line + " is never closed";
        case Kind::StrayClosing:
            return "its closing tag </" + flaw->name + "> on line " + line + " closes no element that is open";
        case Kind::QuoteLeftOpen:
            return "a quote in its tag <" + flaw->name + " of line " + line + " is never closed";
        case Kind::Declaration:
            break;
        }
    }
    const auto isTheDocument = [](const Descendant& one) { return one.element->getName() == kDocumentElement; };
    if (root.getName() == kDocumentElement || std::ranges::any_of(descendantsOf(root), isTheDocument))
        return "";
    if (!holdsTheDocumentTag(text))
        return "it holds no " + std::string(kDocumentElement) + " element";
    if (flaw)
        return "it holds a <" + flaw->name + " declaration on line " + lineOf(flaw->offset) +
               ", which the reader does not read";
    return "";
}

/// Whether a closing tag of another name, or of none, closed the element: in a script that the tool or an editor wrote,
/// none does.
bool closedByAnotherName(const XmlElement& element)
{
    return element.isClosedByATag() && !Common::equalsIgnoringCase(element.closingName(), element.getName());
}

/// Where reading goes on after the element at `secret` of `descendants`, which may hold a secret: after the elements
/// inside it. When a closing tag of another name closed it, the '<' of a secret such as `Qv</x><Raid>Zq7` made that
/// tag, and the rest of the secret runs on to the closing tag that carries the element's own name: reading goes on
/// after the element that this tag closed, and after the end of the document when none did.
std::size_t endOfWhatMayBeASecret(const std::vector<Descendant>& descendants, std::size_t secret)
{
    const XmlElement& element = *descendants[secret].element;
    std::size_t last = secret;
    if (closedByAnotherName(element)) {
        const auto closesTheSecret = [&](const Descendant& later) {
            return Common::equalsIgnoringCase(later.element->closingName(), element.getName());
        };
        const auto closing = std::ranges::find_if(descendants.begin() + static_cast<std::ptrdiff_t>(secret) + 1,
                                                  descendants.end(), closesTheSecret);
        if (closing == descendants.end())
            return descendants.size();
        last = static_cast<std::size_t>(closing - descendants.begin());
    }
    std::size_t next = last + 1;
    while (next < descendants.size() && descendants[next].depth > descendants[last].depth)
        ++next;
    return next;
}

/// The parser ends a tag at a '/' that no '>' follows, and leaves the rest of the tag, up to its '>', at the start of
/// the element's text: each '>' in a text ends a piece of its own, as the end of a tag does.
constexpr char kTagEnd = '>';

/// Calls `visit(stretch, start)` for each stretch of the element's text between the ends of tags in it, and the places
/// where a comment or an instruction stood or a character-data section began or ended, in order. Each end of a tag is
/// looked for once, however many cuts come before it.
template <typename Visit>
void forEachStretch(const XmlElement& element, Visit visit)
{
    const std::string_view text = element.getText();
    auto cut = element.textCuts().begin();
    // The first end of a tag at or after `start`.
    std::size_t tagEnd = std::min(text.find(kTagEnd), text.size());
    for (std::size_t start = 0;;) {
        if (tagEnd < start)
            tagEnd = std::min(text.find(kTagEnd, start), text.size());
        while (cut != element.textCuts().end() && *cut <= start)
            ++cut;
        const bool isAtACut = cut != element.textCuts().end() && *cut < tagEnd;
        const std::size_t end = isAtACut ? *cut : tagEnd;
        visit(text.substr(start, end - start), start);
        if (end == text.size())
            return;
        start = isAtACut ? end : end + 1;
    }
}

/// Whether the element's text is one stretch: no end of a tag stands in it, nor a cut.
bool isOnePiece(const XmlElement& element)
{
    return element.getText().find(kTagEnd) == std::string::npos && element.textCuts().empty();
}

/// Adds an element's text, stretch by stretch. With `keyword`, it gets where in the text, trimmed, the first secret
/// keyword ends that runs into it from what came before, or from one of its stretches into the next; with
/// `asAStatement`, one that an equals sign follows.
void addText(TextAcrossCuts& before, const XmlElement& element, std::optional<std::size_t>* keyword = nullptr,
             bool asAStatement = false)
{
    const auto blanksOf = [](std::string_view piece) {
        return static_cast<std::size_t>(std::ranges::find_if_not(piece, IsTrimmable) - piece.begin());
    };
    forEachStretch(element, [&](std::string_view stretch, std::size_t start) {
        if (keyword && !*keyword) {
            if (const std::optional<std::size_t> into = before.endInto(stretch, asAStatement))
                *keyword = start + blanksOf(stretch) + *into - blanksOf(element.getText());
        }
        before.add(stretch);
    });
}

/// Where in the element's text, trimmed, the first secret keyword ends that runs into it from `before`, or from one of
/// its stretches into the next; with `asAStatement`, one that an equals sign follows.
std::optional<std::size_t> endOfAKeywordInto(const TextAcrossCuts& before, const XmlElement& element, bool asAStatement)
{
    if (isOnePiece(element))
        return before.endInto(element.getText(), asAStatement);
    TextAcrossCuts end = before;
    std::optional<std::size_t> found;
    addText(end, element, &found, asAStatement);
    return found;
}

/// The names of the closing tags of another name that came after the element before the one at `next`, innermost
/// first. `unclosed` holds the elements read so far whose closing tags have not come yet, and takes in the one at
/// `next`.
std::vector<std::string_view> closingsBefore(const std::vector<Descendant>& descendants, std::size_t next,
                                             std::vector<std::size_t>& unclosed)
{
    std::vector<std::string_view> closings;
    while (!unclosed.empty() && descendants[unclosed.back()].depth >= descendants[next].depth) {
        const XmlElement& closed = *descendants[unclosed.back()].element;
        if (closedByAnotherName(closed))
            closings.push_back(closed.closingName());
        unclosed.pop_back();
    }
    unclosed.push_back(next);
    return closings;
}

/// Ends of a text across cuts, each kept once.
struct EndHash {
    std::size_t operator()(const TextAcrossCuts& end) const { return end.hash(); }
};
using Ends = std::unordered_set<TextAcrossCuts, EndHash>;

/// Ends kept once each, with the bytes that a next piece must begin with for any of them to run into it or on across
/// it: most pieces begin with none of them, and ask none of the ends, however many are kept.
class KeptEnds {
public:
    /// Keeps a copy of `end` unless one that is the same is kept already.
    void insert(const TextAcrossCuts& end)
    {
        if (m_ends.contains(end))
            return;
        m_goOnWith |= end.goesOnWith();
        m_ends.insert(end);
    }

    void clear()
    {
        if (m_ends.empty())
            return;
        m_ends.clear();
        m_goOnWith.reset();
    }

    /// The ends kept, or none where a piece begins with a byte that none of them goes on with (`start`, as
    /// `TextAcrossCuts::startOf` gives it).
    const Ends& thoseThatMayGoOnInto(std::optional<unsigned char> start) const
    {
        static const Ends none;
        return TextAcrossCuts::mayGoOnInto(m_goOnWith, start) ? m_ends : none;
    }

private:
    Ends m_ends;
    TextAcrossCuts::Bytes m_goOnWith;
};

} // namespace

InputFileReader::InputFileReader(const std::string& fileName, bool reset, CError& errors)
    : m_error(errors), m_reset(reset)
{
    Common::InputStreamFromFile file(fileName);
    file.setLineLimit(kLongestLine);
    if (hasXmlExtension(fileName))
        readXml(file, fileName);
    else
        readIni(file);

    // Half a script must never pass for a whole one.
    if (!file.isOpen() || file.hasFailed()) {
        m_error.addError(CError::CannotOpenInputFile, ", File: " + fileName);
        m_readOk = false;
    }

    if (DODEBUGOUT)
        m_command.dump();
}

void InputFileReader::readIni(Common::InputStream& file)
{
    std::string line;
    LineText text = LineText::Shown;
    // A line end may cut a secret keyword in two, with blank and comment lines between the halves: its start ends the
    // text of the lines that are neither (`before`), or a comment line, and its rest starts the next line that is
    // neither, or a comment line, whose sign may be the typo. So besides `before`, a text may begin at the end of a
    // comment line (`commentsSince`, which only a line that is no comment continues), and one may take in comment
    // lines and the lines after them (`joins`), for as long as its end may begin a secret keyword.
    TextAcrossCuts before;
    KeptEnds commentsSince;
    KeptEnds joins;
    std::string joined;
    // Ends that `before` or one kept already would join alike are asked about once, so that lines which end alike,
    // however many, cost no more than one.
    const auto keep = [&](KeptEnds& ends, const TextAcrossCuts& end) {
        if (end.mayRunOn() && !(end == before))
            ends.insert(end);
    };
    TextAcrossCuts comment;
    for (int lineNumber = 1; readLineOfScript(file, lineNumber, line); ++lineNumber) {
        const bool fits = fitsOnALine(line, lineNumber);
        // Whatever looks at the line sees it as it is read.
        if (const std::size_t stray = line.find(kStrayByte); stray != std::string::npos)
            line.erase(stray, 1);
        const bool isComment = isACommentLine(line);
        if (isComment && !m_leftOutMark)
            noteLeftOutMark(line, lineNumber);
        const std::string_view pieces = piecesOfTheLine(line, isComment, joined);
        const auto runsIntoTheLine = [&](const TextAcrossCuts& end) { return end.runsInto(pieces); };
        const std::optional<unsigned char> start = TextAcrossCuts::startOf(pieces);
        const bool beforeMayGoOn = TextAcrossCuts::mayGoOnInto(before.goesOnWith(), start);
        const bool mayFollowACut =
            (beforeMayGoOn && runsIntoTheLine(before)) ||
            std::ranges::any_of(joins.thoseThatMayGoOnInto(start), runsIntoTheLine) ||
            (!isComment && std::ranges::any_of(commentsSince.thoseThatMayGoOnInto(start), runsIntoTheLine));
        // A statement of a keyword, or of a plain typo of one, is one of its own, which the rest of a secret keyword
        // is not.
        const bool followsACut = mayFollowACut && !isAKeywordStatement(line);
        const bool isStatement = fits && readIniLine(line, lineNumber, followsACut ? LineText::Withheld : text);
        if (followsACut || lineMayOpenASecret(line))
            text = LineText::Withheld;
        else if (isStatement)
            text = LineText::Shown;

        // What lies past the end of a line too long to be read whole is not known.
        if (!fits) {
            before.clear();
            commentsSince.clear();
            joins.clear();
        } else if (isComment) {
            // A comment line that a keyword runs into may hold the rest of it, or the next line may.
            std::vector<TextAcrossCuts> through;
            const auto carryThrough = [&](const TextAcrossCuts& end) {
                if (end.mayRunOnAcross(line)) {
                    through.push_back(end);
                    through.back().add(line);
                }
            };
            if (beforeMayGoOn)
                carryThrough(before);
            std::ranges::for_each(joins.thoseThatMayGoOnInto(start), carryThrough);
            for (const TextAcrossCuts& end : through)
                keep(joins, end);
            // One whose end can begin no secret keyword joins nothing.
            comment.clear();
            comment.add(line);
            keep(commentsSince, comment);
        } else if (!isBlankLine(line)) {
            before.add(pieces);
            // Most lines carry none on.
            std::vector<TextAcrossCuts> carried;
            for (const KeptEnds* ends : {&joins, &commentsSince}) {
                for (const TextAcrossCuts& end : ends->thoseThatMayGoOnInto(start)) {
                    if (end.mayRunOnAcross(pieces)) {
                        carried.push_back(end);
                        carried.back().add(pieces);
                    }
                }
            }
            joins.clear();
            for (const TextAcrossCuts& end : carried)
                keep(joins, end);
            commentsSince.clear();
        }
    }
}

void InputFileReader::noteLeftOutMark(std::string_view line, int lineNumber)
{
    const std::optional<std::string_view> comment = LeftOutMarks::iniCommentText(line);
    if (comment && LeftOutMarks::isMark(*comment))
        m_leftOutMark = LeftOutMark{.text = std::string(*comment), .lineNumber = lineNumber};
}

bool InputFileReader::fitsOnALine(const std::string& line, int lineNumber)
{
    if (line.size() <= kLongestLine)
        return true;

    refuse(lineNumber, "longer than " + std::to_string(kLongestLine) + " characters");
    return false;
}

void InputFileReader::refuse(int lineNumber, const std::string& why)
{
    m_error.addError(CError::InvalidCommand, ", line " + std::to_string(lineNumber) + ": " + why);
    m_readOk = false;
}

bool InputFileReader::readIniLine(const std::string& line, int lineNumber, LineText text)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || Command::isComment(line.substr(0, equals)))
        return false;

    const std::string rawValue = Trim(line.substr(equals + 1));
    process(line.substr(0, equals), ToUpper(rawValue), rawValue, lineNumber, text);
    return true;
}

void InputFileReader::readXml(Common::InputStream& file, const std::string& fileName)
{
    std::string text;
    std::string firstLine;
    // Where each line starts in the text, for the line that the parse stops at: the first at 0. One too long to be
    // taken in starts where the next does.
    std::vector<std::size_t> lineStarts;
    int lineNumber = 1;
    for (std::string line; readLineOfScript(file, lineNumber, line); ++lineNumber) {
        if (lineNumber == 1)
            firstLine = line;
        lineStarts.push_back(text.size());
        if (fitsOnALine(line, lineNumber))
            text += line;
    }
    // A file that was being written over where it stands begins with a line that says so until its new text is in
    // whole, and what follows is part of two texts. That line is refused as the statement that it is, as in the ini
    // form, rather than taken for a document without its root.
    if (isCutShortMark(firstLine)) {
        static_cast<void>(readIniLine(firstLine, kXmlLineNumber, LineText::Shown));
        return;
    }

    // The XML declaration becomes the root. The tree holds no comments: the parse gives them apart.
    const auto root = std::make_shared<XmlElement>(XmlElement::kNullName);
    std::vector<std::string> comments;
    std::optional<Common::XmlParser::Flaw> flaw;
    const std::optional<std::size_t> unfollowed = Common::XmlParser::parse(text, root, &comments, &flaw);
    if (std::optional<std::string> mark = LeftOutMarks::firstXmlMark(comments))
        m_leftOutMark = LeftOutMark{.text = std::move(*mark), .lineNumber = kXmlLineNumber};

    const auto lineOf = [&](std::size_t offset) {
        const auto after = std::ranges::upper_bound(lineStarts, offset);
        return std::to_string(std::max<std::ptrdiff_t>(after - lineStarts.begin(), 1));
    };
    std::string why;
    if (unfollowed)
        why = "its text cannot be read as XML from line " + lineOf(*unfollowed) + " on";
    else if (!root->hasChild(kDocumentElement))
        why = whyNoScriptIn(text, *root, flaw, lineOf);
    if (!why.empty())
        m_whyNoXmlScript = fileName + " is not an XML script: " + why;

    const auto document = root->getChild(kDocumentElement);
    const std::vector<Descendant> descendants = descendantsOf(*document);
    if (std::ranges::any_of(descendants, [](const Descendant& one) { return one.depth > kDeepestElement; }))
        return refuse(kXmlLineNumber, "elements nested deeper than " + std::to_string(kDeepestElement));

    // The tags and texts cut the document into pieces, in document order; the parser has dropped its comments, and a
    // closing tag only cuts. A secret keyword may run across any of the cuts. A closing tag of another name, which no
    // script that the tool or an editor wrote holds, may also be a piece of its own: `throughClosings` holds the names
    // of those among the rest, so that a keyword runs on through one and what follows it into a later tag, and the
    // element after one that holds a secret keyword is withheld, as the line after one is.
    TextAcrossCuts before;
    TextAcrossCuts throughClosings;
    const auto addTag = [&](std::string_view tag) {
        before.add(tag);
        throughClosings.add(tag);
    };
    const auto addElementText = [&](const XmlElement& element) {
        addText(before, element);
        addText(throughClosings, element);
    };
    addTag(document->tag());
    addElementText(*document);
    LineText shown = LineText::Shown;
    std::vector<std::size_t> unclosed;
    for (std::size_t next = 0; next < descendants.size();) {
        const std::vector<std::string_view> closings = closingsBefore(descendants, next, unclosed);
        for (const std::string_view name : closings)
            throughClosings.add(name);
        const XmlElement& element = *descendants[next++].element;
        // The two texts end alike unless a closing tag of another name came lately: then the second is asked too.
        const bool tagFollowsACut = (before.runsInto(element.tag()) ||
                                     (!(throughClosings == before) && throughClosings.runsInto(element.tag()))) &&
                                    !isAStatementOfItsOwn(element);
        const bool followsASecret = std::ranges::any_of(closings, holdsSecretKeyword);
        addTag(element.tag());
        // A text of many pieces is read once for both ends, and the second takes the first where the two answer alike;
        // the end before the text is kept for what a free text asks.
        std::optional<std::size_t> textEnd;
        std::optional<TextAcrossCuts> beforeTheText;
        const bool isOnePieceText = isOnePiece(element);
        if (isOnePieceText) {
            textEnd = before.endInto(element.getText());
        } else {
            beforeTheText = before;
            const bool throughClosingsIsBefore = throughClosings == before;
            addText(before, element, &textEnd);
            if (throughClosingsIsBefore)
                throughClosings = before;
            else
                addText(throughClosings, element);
        }
        // A free text is refused only for a secret keyword that makes a statement of the rest, in either form.
        const CutsBefore cuts{.tag = tagFollowsACut,
                              .text = textEnd.has_value(),
                              .value = textEnd &&
                                       (!takesAFreeText(element) ||
                                        endOfAKeywordInto(beforeTheText ? *beforeTheText : before, element, true)),
                              .textEnd = textEnd};
        if (isOnePieceText)
            addElementText(element);
        const bool mayNameTheNext = next < descendants.size() && !isPlainlyAKeyword(*descendants[next].element);
        const LineText elementText = tagFollowsACut || followsASecret ? LineText::Withheld : shown;
        if (!readXmlElement(element, elementText, cuts, mayNameTheNext)) {
            shown = LineText::Shown;
            continue;
        }
        shown = LineText::Withheld;
        for (const std::size_t end = endOfWhatMayBeASecret(descendants, next - 1); next < end; ++next) {
            addTag(descendants[next].element->tag());
            addElementText(*descendants[next].element);
        }
    }
}

bool InputFileReader::readXmlElement(const XmlElement& element, LineText text, const CutsBefore& cuts,
                                     bool mayNameTheNext)
{
    const std::string rawValue = Trim(element.getText());
    const std::string id = element.getAttribute("ID");
    // A '<' in a secret in the text makes the element's own children of its rest, or a closing tag before it.
    const bool isCutShort = !element.children().empty() || closedByAnotherName(element);
    const std::string key = keyOf(element, cuts.value);
    // A keyword without a secret whose name a secret keyword runs on from into its text, whatever the rest of its tag
    // (`<Encryption>Pasword= Qv`), or one that runs on into it from before.
    const Keyword* keyword = Command::findKeyword(key);
    const bool isAPlainValue = keyword && !keyword->value.isSecret && id.empty();
    const bool isAFreeText = isAPlainValue && keyword->value.type == CommandType::STRING_VALUE;
    const std::optional<std::size_t> runsOnFromTheName =
        isAPlainValue ? secretKeywordAcross(element.getName(), rawValue, isAFreeText) : std::nullopt;
    const bool valueRunsOn = isAPlainValue && (cuts.value || runsOnFromTheName);
    // Whether the element after it is withheld for its value matters only where the value is cut short, or where that
    // element may be reported by its name; a long value is not searched again for nothing.
    const bool mayHoldASecret = cuts.tag || cuts.text || runsOnFromTheName || holdsSecretKeyword(id) ||
                                ((isCutShort || mayNameTheNext) && mayOpenASecret(key, rawValue));
    if (mayHoldASecret && !isCutShort && runsOnFromTheName) {
        // Shown up to the end of the secret keyword, as the line of the ini form that runs one on across its '='.
        if (!m_command.refuseUpToSecretKeyword(ToUpper(Trim(key)), ToUpper(rawValue), *runsOnFromTheName,
                                               kXmlLineNumber, m_error))
            m_readOk = false;
    } else if (mayHoldASecret && (isCutShort || valueRunsOn)) {
        // A '<' in the secret made elements or a closing tag of its rest: what the statement was meant to be cannot be
        // known. Nor can the end of a secret keyword that runs on into the text from before the name.
        if (!m_command.refuseWithoutValue(ToUpper(Trim(key)), kXmlLineNumber, m_error, text))
            m_readOk = false;
    } else {
        process(key, id.empty() ? ToUpper(rawValue) : id, rawValue, kXmlLineNumber, text, cuts.textEnd);
    }
    return mayHoldASecret;
}

void InputFileReader::process(std::string_view name, const std::string& value, const std::string& rawValue,
                              int lineNumber, LineText text, std::optional<std::size_t> runsInTo)
{
    if (!m_command.processStatement(ToUpper(Trim(name)), value, rawValue, lineNumber, m_error, text, runsInTo))
        m_readOk = false;
}
