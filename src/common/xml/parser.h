#pragma once

#include "common/xml/element.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

/// A tolerant parser for elements, quoted attributes, comments and the text that follows an opening tag.
///
/// It knows no entities, and a closing tag closes the innermost element whatever its name. The XML declaration reads
/// as an element "?xml" that is never closed, so it becomes the root and the document's top element its child. Other
/// processing instructions and comments are passed over wherever they stand, also within a text, whose two sides then
/// join; a character-data section is text, as it stands.
class XmlParser {
public:
    /// What a text holds that a document of elements in the form of XML does not, and that the parse passes over as it
    /// can. Names are matched as the reader matches them, in any case.
    struct Flaw {
        enum class Kind {
            NoDeclaration, ///< The text begins with no processing instruction such as the XML declaration, nor with
                           ///< a markup declaration.
            Declaration,   ///< A markup declaration such as `<!DOCTYPE`, which is read as the tag of an element.
            LeftOpen,      ///< An element that no closing tag of its name closes before the one around it ends.
            StrayClosing,  ///< A closing tag of a name that no open element has.
            QuoteLeftOpen, ///< A tag in which a quote opens that nothing closes: it runs to the end of the text.
        };
        Kind kind;
        std::string name;   ///< The element's, the declaration's (`!DOCTYPE`) or the closing tag's; for a quote
                            ///< left open, the tag's, a closing one's with its slash (`/Array`).
        std::size_t offset; ///< Where its tag begins.
    };

    /// Gives `root` the content of the innermost element left open, else of the one closed last. A text that cannot be
    /// followed leaves it empty, even of its name, and the offset from which it could not be is given back; nothing
    /// where the whole text was followed.
    /// Where `comments` is given, it gets the texts of the comments that the parse passes over, without their signs, in
    /// the order of the text, up to where it could not be followed: a "<!--" within an attribute's value opens none.
    /// Where `flaw` is given, it gets the first flaw of the text that was followed, in the order of the text, and its
    /// first declaration only where it has no other; nothing where it has none, or the text could not be followed.
    static std::optional<std::size_t> parse(std::string_view text, const shared_ptr<XmlElement>& root,
                                            std::vector<std::string>* comments = nullptr,
                                            std::optional<Flaw>* flaw = nullptr);
};

} // namespace Common
