#pragma once

#include "script/language/keyword_table.h"
#include "script/language/script.h"

#include <optional>
#include <string>

namespace Common {
class InputStream;
class XmlElement;
} // namespace Common

/// Reads the script of an apply run, in the form that its file name suggests.
class InputFileReader {
public:
    /// Reads the whole file and reports every bad statement. `reset` is the command line's, kept for the actioneers.
    InputFileReader(const std::string& fileName, bool reset, CError& errors);

    /// The file was read to its end, and no statement was rejected. An XML text that is no script counts as empty.
    bool readOk() const { return m_readOk; }

    const Command& getCommand() const { return m_command; }
    bool isReset() const { return m_reset; }

    /// A comment by which the script says that it is a capture that left out some of what its controller holds, with
    /// the line that holds it (0 in the XML form).
    struct LeftOutMark {
        std::string text;
        int lineNumber = 0;
    };
    /// The first such comment, or nothing.
    const std::optional<LeftOutMark>& leftOutMark() const { return m_leftOutMark; }

    /// Why a file read in the XML form is no XML script at all, as far as the reader can tell: it cannot follow its
    /// text as XML, an element is left open, a declaration stands in it, or it holds no script element. Empty where it
    /// is one, in the ini form, and where no reason is known that is true of the file.
    const std::string& whyNoXmlScript() const { return m_whyNoXmlScript; }

    /// A script without Action is not Configure, and one without Method is not Custom.
    bool isConfigure() const { return m_command.action() == OptionWord::kConfigure; }
    bool isCustom() const { return m_command.method() == OptionWord::kCustom; }

private:
    void readIni(Common::InputStream& file);
    /// `text` tells whether the line may be shown: a line before it may have named a secret keyword, and an editor
    /// may have broken its value in two. False for a line that holds no statement: a blank line, a comment, or a line
    /// without an equals sign.
    bool readIniLine(const std::string& line, int lineNumber, LineText text);

    /// Takes the line, a comment, for the script's first left-out mark where it is one.
    void noteLeftOutMark(std::string_view line, int lineNumber);

    /// Refuses a line too long for any statement. Reading goes on without it, so that the statements after it are
    /// reported as well.
    bool fitsOnALine(const std::string& line, int lineNumber);

    /// Refuses the whole script, which is no script that the tool could have written or an administrator would.
    void refuse(int lineNumber, const std::string& why);
    void readXml(Common::InputStream& file, const std::string& fileName);

    /// Whether a secret keyword runs on from what came before an element into its tag, into its text, or into its text
    /// as the element's value may not take one: as any text, or, for a free text, as a statement (followed by '=').
    struct CutsBefore {
        bool tag = false;
        bool text = false;
        bool value = false;
        /// Where in the text, trimmed, the first secret keyword that runs into it ends.
        std::optional<std::size_t> textEnd;
    };
    /// An element is the XML form's line, and a '<' in a secret makes elements of the rest of it. So an element that
    /// may be a secret statement, whose ID names a secret keyword or whose text holds one, as a line of the ini form
    /// may, may hold a secret: it is refused if it holds elements or a closing tag of another name closed it,
    /// naming nothing of them, and the caller reads nothing inside it, nor what a '<' in it made of the rest of the
    /// secret, and withholds the element after it like the line after a secret. So may one whose tag or text a secret
    /// keyword runs into from what came before (`cuts`); a keyword without a secret into whose value one runs is
    /// refused, naming nothing of it. True for such an element; where it holds no elements and the next element is
    /// named by no error (`mayNameTheNext`), what its value holds is not asked.
    bool readXmlElement(const Common::XmlElement& element, LineText text, const CutsBefore& cuts, bool mayNameTheNext);
    void process(std::string_view name, const std::string& value, const std::string& rawValue, int lineNumber,
                 LineText text = LineText::Shown, std::optional<std::size_t> runsInTo = std::nullopt);

    Command m_command;
    CError& m_error;
    bool m_reset;
    bool m_readOk = true;
    std::optional<LeftOutMark> m_leftOutMark;
    std::string m_whyNoXmlScript;
};
