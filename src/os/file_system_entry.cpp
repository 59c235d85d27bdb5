#include "os/file_system_entry.h"

#include "common/text.h"

#include <algorithm>

#include <fnmatch.h>
#include <libgen.h>

namespace Core::SysMod {
namespace {

constexpr std::size_t kLongestPiece = 79;

std::string directoryOf(std::string path)
{
    return ::dirname(path.data());
}

std::string lastComponentOf(std::string path)
{
    return ::basename(path.data());
}

std::string valueOrEmpty(Platform::Result<std::string> result)
{
    return result ? std::move(result.value) : std::string();
}

bool nameMatches(const FileSystemEntry& entry, const std::string& pattern)
{
    return ::fnmatch(pattern.c_str(), entry.baseName().c_str(), FNM_PATHNAME) == 0;
}

} // namespace

FileSystemEntry FileSystemEntry::child(std::string_view name) const
{
    return FileSystemEntry(m_path + "/" + std::string(name));
}

bool FileSystemEntry::exists() const
{
    if (!m_status) {
        const auto status = Platform::current().linkStatus(m_path);
        m_lastError = status.error;
        if (status)
            m_status = status.value;
    }
    return m_status.has_value();
}

bool FileSystemEntry::refresh()
{
    m_status.reset();
    return exists();
}

Platform::DeviceNumber FileSystemEntry::deviceNumber() const
{
    return exists() ? m_status->device : Platform::DeviceNumber{};
}

std::string FileSystemEntry::readLink() const
{
    return isSymbolicLink() ? valueOrEmpty(Platform::current().readLink(m_path)) : std::string();
}

std::string FileSystemEntry::readFirstLine() const
{
    FileSystemFile file(m_path);
    return file.open() ? file.nextPiece().value_or("") : std::string();
}

std::string FileSystemEntry::readValue() const
{
    return Trim(readFirstLine());
}

std::string FileSystemEntry::dirName() const
{
    return directoryOf(m_path);
}

std::string FileSystemEntry::baseName() const
{
    return lastComponentOf(m_path);
}

std::string FileSystemEntry::realPath() const
{
    return valueOrEmpty(Platform::current().realPath(m_path));
}

std::string FileSystemEntry::realBaseName() const
{
    return lastComponentOf(realPath());
}

FileSystemEntry& FileSystemEntry::canonicalize()
{
    if (exists()) {
        m_path = realPath();
        refresh();
    }
    return *this;
}

unsigned FileSystemEntry::depth() const
{
    const std::string real = realPath();
    return real == "/" ? 0 : static_cast<unsigned>(std::count(real.begin(), real.end(), '/'));
}

std::string FileSystemEntry::ancestor(unsigned level) const
{
    if (level == 0)
        return realBaseName();
    if (level > depth())
        return "/";

    std::string directory = realPath();
    for (unsigned step = 0; step < level; ++step)
        directory = directoryOf(directory);
    return directory;
}

std::vector<FileSystemEntry> FileSystemEntry::list() const
{
    if (!isDirectory())
        return {};
    const auto names = Platform::current().listDirectory(m_path);
    m_lastError = names.error;
    if (!names)
        return {};

    // A directory that is no link and lies in a real directory has a real path already.
    const FileSystemEntry base(m_isListedFromRealPath ? m_path : realPath());
    std::vector<FileSystemEntry> entries;
    entries.reserve(names.value.size());
    for (const std::string& name : names.value) {
        FileSystemEntry& entry = entries.emplace_back(base.child(name));
        entry.m_isListedFromRealPath = true;
    }
    return entries;
}

std::optional<FileSystemEntry> FileSystemEntry::findFirst(const std::string& pattern, Search search) const
{
    const std::vector<FileSystemEntry> entries = list();
    for (const FileSystemEntry& entry : entries) {
        if (nameMatches(entry, pattern))
            return child(entry.baseName());
    }
    if (search == Search::Recursive) {
        for (const FileSystemEntry& entry : entries) {
            if (auto found = entry.findFirst(pattern, search))
                return found;
        }
    }
    return std::nullopt;
}

std::vector<FileSystemEntry> FileSystemEntry::findAll(const std::string& pattern, Search search, Matches matches) const
{
    std::vector<FileSystemEntry> found;
    forEachMatch(pattern, search, matches, [&found](const FileSystemEntry& entry) {
        found.push_back(entry);
        return true;
    });
    return found;
}

bool FileSystemEntry::forEachMatch(const std::string& pattern, Search search, Matches matches,
                                   const std::function<bool(const FileSystemEntry&)>& visit) const
{
    for (const FileSystemEntry& entry : list()) {
        if (nameMatches(entry, pattern)) {
            if (!visit(entry))
                return false;
            if (matches == Matches::FirstOfEachDirectory)
                break;
        } else if (search == Search::Recursive && !entry.forEachMatch(pattern, search, matches, visit)) {
            return false;
        }
    }
    return true;
}

bool FileSystemFile::open()
{
    close();
    if (!isRegularFile())
        return false;
    m_content = valueOrEmpty(Platform::current().readFile(path()));
    return true;
}

void FileSystemFile::close()
{
    m_content.clear();
    m_position = 0;
}

std::optional<std::string> FileSystemFile::nextPiece()
{
    std::string_view piece = std::string_view(m_content).substr(m_position, kLongestPiece);
    if (piece.empty())
        return std::nullopt;
    if (const std::size_t lineFeed = piece.find('\n'); lineFeed != std::string_view::npos)
        piece = piece.substr(0, lineFeed + 1);
    m_position += piece.size();
    return std::string(piece);
}

std::optional<std::string> FileSystemFile::findLine(std::string_view prefix, std::optional<std::size_t> offset)
{
    if (offset)
        m_position = std::min(*offset, m_content.size());
    while (auto piece = nextPiece()) {
        if (!prefix.empty() && piece->starts_with(prefix))
            return piece;
    }
    return std::nullopt;
}

} // namespace Core::SysMod
