#pragma once

#include "platform/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::SysMod {

/// A path in sysfs, procfs or /dev. A symbolic link is always seen as a link: it is never read, listed or entered.
/// Whatever fails answers false, or with nothing.
class FileSystemEntry {
public:
    enum class Search { ThisDirectory, Recursive };
    enum class Matches { All, FirstOfEachDirectory };

    explicit FileSystemEntry(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    FileSystemEntry child(std::string_view name) const;

    /// The first status that is obtained is kept until `refresh`; a failure is never kept.
    bool exists() const;
    bool refresh();
    bool isRegularFile() const { return is(Platform::FileType::Regular); }
    bool isDirectory() const { return is(Platform::FileType::Directory); }
    bool isSymbolicLink() const { return is(Platform::FileType::SymbolicLink); }
    bool isCharacterDevice() const { return is(Platform::FileType::CharacterDevice); }
    Platform::DeviceNumber deviceNumber() const;

    /// The error number of the last status query or listing.
    Platform::Error lastError() const { return m_lastError; }

    std::string readLink() const;

    /// The first piece of the file (see FileSystemFile), with its line feed.
    std::string readFirstLine() const;

    /// The same, trimmed: the value of a sysfs attribute.
    std::string readValue() const;

    std::string dirName() const;
    std::string baseName() const;
    std::string realPath() const;
    std::string realBaseName() const;

    /// Replaces the path of an existing entry by its real path.
    FileSystemEntry& canonicalize();

    /// The number of components of the real path.
    unsigned depth() const;

    /// The directory that lies `level` steps above the real path. Level 0 gives only the last component.
    std::string ancestor(unsigned level) const;

    /// The entries of a directory, below its real path, in the system's order.
    std::vector<FileSystemEntry> list() const;

    /// Tries the shell pattern on every child before it enters any subdirectory.
    std::optional<FileSystemEntry> findFirst(const std::string& pattern, Search search = Search::ThisDirectory) const;

    /// Depth first. A directory that matches is not entered.
    std::vector<FileSystemEntry> findAll(const std::string& pattern, Search search = Search::ThisDirectory,
                                         Matches matches = Matches::All) const;

    /// Hands the matches of findAll to `visit` in the same order, until it answers false; the walk ends there.
    /// Answers whether the walk ran to its end.
    bool forEachMatch(const std::string& pattern, Search search, Matches matches,
                      const std::function<bool(const FileSystemEntry&)>& visit) const;

private:
    bool is(Platform::FileType type) const { return exists() && m_status->type == type; }

    std::string m_path;
    bool m_isListedFromRealPath = false; ///< A child that list() made: its path is real unless it is a link.
    mutable std::optional<Platform::FileStatus> m_status;
    mutable Platform::Error m_lastError = 0;
};

/// A text file that is read in pieces: a line with its line feed, or the next 79 characters of a longer line.
class FileSystemFile : public FileSystemEntry {
public:
    using FileSystemEntry::FileSystemEntry;

    /// True for a regular file. One that cannot be read has no pieces.
    bool open();
    void close();

    std::optional<std::string> nextPiece();

    /// Whether the next piece begins a line.
    bool atLineStart() const { return m_position == 0 || m_content[m_position - 1] == '\n'; }

    /// The next piece that begins with `prefix`, from `offset` or else from the current position. An empty prefix
    /// matches nothing.
    std::optional<std::string> findLine(std::string_view prefix, std::optional<std::size_t> offset = std::nullopt);

private:
    std::string m_content;
    std::size_t m_position = 0;
};

} // namespace Core::SysMod
