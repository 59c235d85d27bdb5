#include "script/errors/error_collector.h"

#include "script/switches.h"

#include <algorithm>

namespace {

/// Details quote the script, so they can be of any length.
constexpr std::size_t kLongestDetail = 8191;

std::string_view messageOf(CError::errorTypes code)
{
    switch (code) {
#define MESSAGE(code, name, message) \
    case CError::name:               \
        return message;
        ERROR_CATALOGUE(MESSAGE)
#undef MESSAGE
    default:
        return {};
    }
}

/// A detail of marks alone, as a mark before a reason or a list that came out empty leaves it, says nothing: the
/// message stands alone, with the full stop where there was one, so that no colon or comma leads into nothing. A
/// detail with words stays as it is: it may end in a name, such as a file's, whose full stops are its own. So does one
/// that quotes a value of the script, which only its caller can tell from marks that lead into nothing.
std::string withoutEmptyDetail(std::string_view detail)
{
    if (detail.find_first_not_of(" :,=.") == std::string_view::npos)
        return detail.find('.') == std::string_view::npos ? "" : ".";
    return std::string(detail);
}

/// Ends the sentence in which a detail ends, and the blank after it.
void endSentence(std::string& line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    line += line.ends_with('.') ? " " : ". ";
}

} // namespace

CError::CommandFailing::CommandFailing(CError& errors, bool isFailing)
    : m_errors(errors), m_wasFailing(errors.m_isCommandFailing)
{
    m_errors.m_isCommandFailing = m_wasFailing || isFailing;
}

CError::CommandFailing::~CommandFailing()
{
    m_errors.m_isCommandFailing = m_wasFailing;
}

CError::Trial::Trial(CError& errors)
    : m_errors(errors), m_entryCount(errors.m_errors.size()), m_lastError(errors.m_lastError)
{}

CError::Trial::~Trial()
{
    if (m_isKept)
        return;
    m_errors.m_errors.resize(m_entryCount);
    m_errors.m_lastError = m_lastError;
}

CError::CError(std::string fileName) : m_fileName(std::move(fileName)) {}

std::string_view CError::messageFor(errorTypes code) const
{
    const std::string_view message = messageOf(code);
    const bool blamesTheStatement = message.starts_with("Invalid") || message.find("not valid") != message.npos;
    return m_isCommandFailing && blamesTheStatement ? messageOf(CommandFailed) : message;
}

CError::~CError()
{
    writeFile();
}

void CError::addError(errorTypes code, std::string detail)
{
    m_errors.push_back({true, code, messageFor(code), std::move(detail), m_context});
    m_lastError = code;
}

void CError::addErrorQuoting(errorTypes code, const std::string& lead, const std::string& value)
{
    addError(code, lead + value);
    m_errors.back().quotesTheScript = value.find_first_not_of(' ') != std::string::npos;
}

void CError::addWarning(errorTypes code, std::string detail)
{
    if (!NOWARNINGS)
        m_errors.push_back({false, code, messageFor(code), std::move(detail), m_context});
}

void CError::addLineWarning(errorTypes code, int line, const std::string& detail)
{
    addWarning(code, " Line = " + std::to_string(line) + detail);
}

void CError::closeLastError(std::string sentence)
{
    const auto last = std::ranges::find(m_errors.rbegin(), m_errors.rend(), true, &errorInstance::isError);
    if (last != m_errors.rend())
        last->closingSentence = std::move(sentence);
}

void CError::setControllerContext(const std::string& identifier, const std::string& name)
{
    m_context = identifier.empty() ? "" : "\tController: " + name + ", " + identifier;
}

std::size_t CError::errorCount() const
{
    return std::ranges::count(m_errors, true, &errorInstance::isError);
}

bool CError::hasWarnings() const
{
    return std::any_of(m_errors.begin(), m_errors.end(), [](const errorInstance& entry) { return !entry.isError; });
}

void CError::print() const
{
    if (DODEBUGOUT)
        writeEntries(stdout);
}

std::string CError::formatLine(const errorInstance& entry)
{
    std::string line = entry.isError ? "ERROR" : "Warning";
    line += ": (" + std::to_string(entry.code) + ") ";
    line += entry.message;
    const std::string_view detail = std::string_view(entry.detail).substr(0, kLongestDetail);
    line += entry.quotesTheScript ? std::string(detail) : withoutEmptyDetail(detail);
    if (!entry.closingSentence.empty()) {
        endSentence(line);
        line += entry.closingSentence;
    }
    line += entry.context + "\n";
    std::erase(line, '\0'); // The error file stays a text file, whatever the script was.
    return line;
}

void CError::writeEntries(std::FILE* stream) const
{
    for (const errorInstance& entry : m_errors)
        std::fputs(formatLine(entry).c_str(), stream);
}

void CError::writeFile() const
{
    if (m_errors.empty())
        return;

    if (std::FILE* file = std::fopen(m_fileName.c_str(), "w")) {
        writeEntries(file);
        const bool written = !std::ferror(file);
        if (std::fclose(file) == 0 && written)
            return;
    }
    writeEntries(stderr);
}
