#include "sim/host/file_tree.h"

#include <cerrno>

namespace Sim {
namespace {

using FileType = Platform::FileType;

constexpr int kMostLinks = 40;

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string childOf(const std::string& directory, const std::string& name)
{
    return directory == "/" ? directory + name : directory + '/' + name;
}

/// Leaves `path` empty or beginning with a slash.
std::string takeFirstName(std::string& path)
{
    const std::size_t start = std::min(path.find_first_not_of('/'), path.size());
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string name = path.substr(start, end - start);
    path.erase(0, end);
    return name;
}

} // namespace

FileTree::FileTree() : m_entries{{"/", {}}} {}

FileTree::Entry& FileTree::add(const std::string& path, FileType type, std::string text)
{
    if (!m_entries.contains(path)) {
        const std::string parent = parentOf(path);
        addDirectory(parent);
        m_entries[parent].names.push_back(nameOf(path));
    }
    return m_entries[path] = {type, std::move(text)};
}

void FileTree::addDirectory(const std::string& path)
{
    if (!m_entries.contains(path))
        add(path, FileType::Directory);
}

void FileTree::addNode(const std::string& path, NodeTarget target)
{
    add(path, target.disk.empty() ? FileType::CharacterDevice : FileType::BlockDevice).target = std::move(target);
}

void FileTree::remove(const std::string& path)
{
    if (path != "/" && m_entries.erase(path) != 0)
        std::erase(m_entries[parentOf(path)].names, nameOf(path));
}

Platform::Result<std::string> FileTree::resolve(const std::string& path, LastLink lastLink) const
{
    if (path.empty())
        return {.error = ENOENT};

    std::string reached = "/";
    std::string rest = path;
    for (int links = 0; !rest.empty();) {
        if (m_entries.at(reached).type != FileType::Directory)
            return {.error = ENOTDIR};
        const std::string name = takeFirstName(rest);
        if (name.empty() || name == ".")
            continue;

        std::string next = name == ".." ? parentOf(reached) : childOf(reached, name);
        const auto found = m_entries.find(next);
        if (found == m_entries.end())
            return {.error = ENOENT};
        const Entry& entry = found->second;
        if (entry.type != FileType::SymbolicLink || (rest.empty() && lastLink == LastLink::Keep)) {
            reached = std::move(next);
            continue;
        }

        if (++links > kMostLinks)
            return {.error = ELOOP};
        if (entry.text.starts_with('/'))
            reached = "/";
        rest.insert(0, entry.text);
    }
    return {reached};
}

Platform::Result<const FileTree::Entry*> FileTree::find(const std::string& path, LastLink lastLink) const
{
    const auto resolved = resolve(path, lastLink);
    if (!resolved)
        return {.error = resolved.error};
    return {&m_entries.at(resolved.value)};
}

} // namespace Sim
