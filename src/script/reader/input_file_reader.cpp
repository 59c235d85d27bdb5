#include "script/reader/input_file_reader.h"

#include "common/streams/input_stream.h"
#include "common/text.h"
#include "common/xml/parser.h"
#include "script/support/texts.h"
#include "script/switches.h"

namespace {

using Common::XmlElement;

/// The parser does not keep track of lines.
constexpr int kXmlLineNumber = 0;

/// Some editors leave this byte in a line.
constexpr char kStrayByte = '\xFF';

/// False at the end of the file, and for a line that a read error has cut short.
bool readWholeLine(Common::InputStream& file, std::string& line)
{
    if (file.isEOF())
        return false;
    file >> Common::InputStream::readLine >> line;
    return !file.hasFailed();
}

/// In document order. Does not recurse, as a script can nest its elements to any depth.
std::vector<const XmlElement*> descendantsOf(const XmlElement& top)
{
    std::vector<const XmlElement*> descendants;
    std::vector<const XmlElement*> pending = {&top};
    while (!pending.empty()) {
        const XmlElement* element = pending.back();
        pending.pop_back();
        if (element != &top)
            descendants.push_back(element);
        for (auto child = element->children().rbegin(); child != element->children().rend(); ++child)
            pending.push_back(child->get());
    }
    return descendants;
}

} // namespace

InputFileReader::InputFileReader(const std::string& fileName, bool reset, CError& errors)
    : m_error(errors), m_reset(reset)
{
    Common::InputStreamFromFile file(fileName);
    if (hasXmlExtension(fileName))
        readXml(file);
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
    for (int lineNumber = 1; readWholeLine(file, line); ++lineNumber)
        readIniLine(line, lineNumber);
}

void InputFileReader::readIniLine(std::string line, int lineNumber)
{
    if (const std::size_t stray = line.find(kStrayByte); stray != std::string::npos)
        line.erase(stray, 1);

    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return;

    const std::string rawValue = Trim(line.substr(equals + 1));
    process(line.substr(0, equals), ToUpper(rawValue), rawValue, lineNumber);
}

void InputFileReader::readXml(Common::InputStream& file)
{
    std::string text;
    for (std::string line; readWholeLine(file, line);)
        text += line;

    // The XML declaration becomes the root.
    const auto root = std::make_shared<XmlElement>(XmlElement::kNullName);
    Common::XmlParser::parse(text, root);

    const auto document = root->getChild("Config.document");
    for (const XmlElement* element : descendantsOf(*document))
        readXmlElement(*element);
}

void InputFileReader::readXmlElement(const XmlElement& element)
{
    const std::string rawValue = Trim(element.getText());
    const std::string id = element.getAttribute("ID");
    process(element.getName(), id.empty() ? ToUpper(rawValue) : id, rawValue, kXmlLineNumber);
}

void InputFileReader::process(std::string_view name, const std::string& value, const std::string& rawValue,
                              int lineNumber)
{
    if (!m_command.processStatement(ToUpper(Trim(name)), value, rawValue, lineNumber, m_error))
        m_readOk = false;
}
