#include "script/errors/error_collector.h"

#include "common/streams/file_handle.h"
#include "common/streams/file_text.h"
#include "common/sync/signals_held_back.h"
#include "script/switches.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// A detail that opens with a full stop, as a reason's sentence does, does not repeat the full stop with which the
/// message ends, nor the blank after it. A message that ends in a blank alone keeps it before the detail.
std::string joinDetail(std::string_view message, std::string_view detail)
{
    std::string line(message);
    const std::size_t end = line.find_last_not_of(' ');
    if (detail.starts_with('.') && end != std::string::npos && line[end] == '.') {
        line.erase(end + 1);
        detail.remove_prefix(1);
    }
    return line.append(detail);
}

/// Where the error file does not take the list. A standard error that takes nothing, as a pipe that nobody reads, does
/// not hold the run: a signal ends that wait.
void showOnStandardError(std::string_view text)
{
    std::fflush(stderr);
    static_cast<void>(Common::writeToShared(STDERR_FILENO, text));
}

/// Whether the open file is one of these, or may be: one whose file cannot be told apart counts.
bool isOneOf(const struct stat& opened, const std::vector<std::string>& paths)
{
    return std::ranges::any_of(paths, [&](const std::string& path) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return errno != ENOENT && errno != ENOTDIR;
        return status.st_dev == opened.st_dev && status.st_ino == opened.st_ino;
    });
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
    : m_errors(errors), m_entryCount(errors.m_errors.size()), m_lastError(errors.m_lastError),
      m_errorCount(errors.m_errorCount),
      m_leftUnknownCount(errors.lastErrorEntry() ? errors.lastErrorEntry()->leftUnknown.size() : 0)
{}

CError::Trial::~Trial()
{
    if (m_isKept)
        return;
    m_errors.m_errors.resize(m_entryCount);
    m_errors.m_lastError = m_lastError;
    m_errors.m_errorCount = m_errorCount;
    if (errorInstance* last = m_errors.lastErrorEntry())
        last->leftUnknown.resize(m_leftUnknownCount);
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
    finish();
}

void CError::addFileOfTheJob(std::string path)
{
    if (!path.empty())
        m_filesOfTheJob.push_back(std::move(path));
}

CError::errorTypes CError::finish()
{
    // A run that reported warnings alone does not end well where they did not reach its error file.
    if (!std::exchange(m_isFinished, true) && writeFile() != 0 && m_lastError == NoError)
        m_lastError = CommandFailed;
    return m_lastError;
}

void CError::addError(errorTypes code, std::string detail)
{
    m_errors.push_back({true, code, messageFor(code), std::move(detail), m_context});
    m_lastError = code;
    ++m_errorCount;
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

CError::errorInstance* CError::lastErrorEntry()
{
    const auto last = std::ranges::find(m_errors.rbegin(), m_errors.rend(), true, &errorInstance::isError);
    return last != m_errors.rend() ? &*last : nullptr;
}

void CError::closeLastError(std::string sentence)
{
    if (errorInstance* last = lastErrorEntry())
        last->closingSentence = std::move(sentence);
}

bool CError::addLeftUnknown(std::string sentence)
{
    errorInstance* last = lastErrorEntry();
    if (!last)
        return false;
    // The error names the controller that it was reported on; the sentence names another that it concerns.
    if (!m_context.empty() && m_context != last->context) {
        if (sentence.ends_with('.'))
            sentence.pop_back();
        sentence += " (" + m_context.substr(m_context.find_first_not_of('\t')) + ").";
    }
    if (std::ranges::find(last->leftUnknown, sentence) == last->leftUnknown.end())
        last->leftUnknown.push_back(std::move(sentence));
    ++m_errorCount;
    return true;
}

void CError::setControllerContext(const std::string& identifier, const std::string& name)
{
    m_context = identifier.empty() ? "" : "\tController: " + name + ", " + identifier;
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
    const std::string_view detail = std::string_view(entry.detail).substr(0, kLongestDetail);
    line += joinDetail(entry.message, entry.quotesTheScript ? std::string(detail) : withoutEmptyDetail(detail));
    if (!entry.closingSentence.empty()) {
        endSentence(line);
        line += entry.closingSentence;
    }
    for (const std::string& unknown : entry.leftUnknown) {
        endSentence(line);
        line += unknown;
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

int CError::writeFile() const
{
    if (m_errors.empty())
        return 0;

    std::string text;
    for (const errorInstance& entry : m_errors)
        text += formatLine(entry);
    // The list would take the place of the run's script or its capture.
    const auto isThatFile = [&](const std::string& path) {
        return Common::whetherOneFile(m_fileName, path) != Common::OneFile::No;
    };
    if (std::ranges::any_of(m_filesOfTheJob, isThatFile)) {
        showOnStandardError(text);
        return 0;
    }
    // One that this open makes holds nothing that another file of the run had. Its entry is kept in reach, so that
    // the file goes from there, also where a link that led nowhere named it.
    const Common::CreatedFile created = Common::createForReplacement(m_fileName);
    const bool isMadeHere = created.fd >= 0;
    const int fd = isMadeHere ? created.fd : Common::openForReplacement(m_fileName);
    if (fd < 0) {
        showOnStandardError(text);
        return 0;
    }
    const auto closeMadeIn = [&] {
        if (created.directory >= 0)
            ::close(created.directory);
    };
    // Held open until the list is in, so that a pipe's reader does not take its closing for the end of the list.
    const Common::FileHandle opened(::fdopen(fd, "w"));
    if (!opened)
        ::close(fd);
    // The new list goes in whole, beside the earlier one and then in its place, so that a signal or a machine that
    // stops meanwhile leaves one list or the other, never the start of one over the end of the other. A signal waits
    // until the list is in the file or on standard error.
    const Common::Synchronization::SignalsHeldBack untilWritten;
    const int error = Common::replaceFileText(m_fileName, text);
    if (error == 0) {
        closeMadeIn();
        return 0;
    }
    // An earlier run's list is not taken for this one's, nor an empty file for a run without errors: a plain file that
    // did not take the list goes. Where its name cannot be taken away, it is emptied, as it was opened: a new opening
    // of a pipe whose reader has gone would wait for another for good. The run's script or capture stays as it is,
    // unless it was gone and this open made the file anew.
    if (struct stat status{}; opened && ::fstat(::fileno(opened.get()), &status) == 0 && S_ISREG(status.st_mode) &&
                              (isMadeHere || !isOneOf(status, m_filesOfTheJob))) {
        static_cast<void>(::ftruncate(::fileno(opened.get()), 0));
        const int directory = created.directory >= 0 ? created.directory : AT_FDCWD;
        const std::string& name = created.directory >= 0 ? created.name : m_fileName;
        if (struct stat named{}; status.st_nlink == 1 &&
                                 ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                                 named.st_dev == status.st_dev && named.st_ino == status.st_ino)
            static_cast<void>(::unlinkat(directory, name.c_str(), 0));
    }
    closeMadeIn();
    const errorInstance unwritten{.code = CommandFailed,
                                  .message = messageOf(CommandFailed),
                                  .detail = ", the error file could not be written: " +
                                            std::string(std::strerror(error)) + ", File name: " + m_fileName};
    showOnStandardError(text + formatLine(unwritten));
    return error;
}
