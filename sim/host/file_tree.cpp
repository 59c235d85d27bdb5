#include "sim/host/file_tree.h"

#include <cerrno>

namespace Sim {
namespace {

using FileType = Platform::FileType;

constexpr int kMostLinks = 40;

/// The next name in `path`, which is left empty or beginning with a slash.
std::string_view takeFirstName(std::string_view& path)
{
    const std::size_t start = std::min(path.find_first_not_of('/'), path.size());
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    path.remove_prefix(end);
    return name;
}

} // namespace

FileTree::FileTree() : m_root(std::make_unique<Node>(Node{.path = "/"}))
{
    m_root->parent = m_root.get();
}

FileTree::Node* FileTree::walk(std::string_view path, bool makeMissing)
{
    Node* reached = m_root.get();
    while (!path.empty()) {
        const std::string_view name = takeFirstName(path);
        if (name.empty())
            continue;
        auto found = reached->children.find(name);
        if (found == reached->children.end()) {
            if (!makeMissing)
                return nullptr;
            const std::string childPath = (reached == m_root.get() ? "" : reached->path) + '/' + std::string(name);
            reached->entry.names.emplace_back(name);
            found = reached->children.emplace(name, std::make_unique<Node>(Node{.path = childPath, .parent = reached}))
                        .first;
        }
        reached = found->second.get();
    }
    return reached;
}

FileTree::Entry& FileTree::add(const std::string& path, FileType type, std::string text)
{
    return walk(path, true)->entry = {type, std::move(text)};
}

void FileTree::addDirectory(const std::string& path)
{
    walk(path, true);
}

void FileTree::addNode(const std::string& path, NodeTarget target)
{
    add(path, target.disk.empty() ? FileType::CharacterDevice : FileType::BlockDevice).target = std::move(target);
}

void FileTree::remove(const std::string& path)
{
    Node* node = walk(path, false);
    if (!node || node == m_root.get())
        return;
    Node& parent = *node->parent;
    const std::string name = node->path.substr(node->path.rfind('/') + 1);
    std::erase(parent.entry.names, name);
    parent.children.erase(name);
}

Platform::Result<const FileTree::Node*> FileTree::reach(const std::string& path, LastLink lastLink) const
{
    if (path.empty())
        return {.error = ENOENT};

    const Node* reached = m_root.get();
    std::string_view rest = path;
    std::string followed; // What is left to walk once a link has been followed.
    for (int links = 0; !rest.empty();) {
        if (reached->entry.type != FileType::Directory)
            return {.error = ENOTDIR};
        const std::string_view name = takeFirstName(rest);
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            reached = reached->parent;
            continue;
        }

        const auto found = reached->children.find(name);
        if (found == reached->children.end())
            return {.error = ENOENT};
        const Node* next = found->second.get();
        if (next->entry.type != FileType::SymbolicLink || (rest.empty() && lastLink == LastLink::Keep)) {
            reached = next;
            continue;
        }

        if (++links > kMostLinks)
            return {.error = ELOOP};
        if (next->entry.text.starts_with('/'))
            reached = m_root.get();
        followed = next->entry.text + std::string(rest);
        rest = followed;
    }
    return {reached};
}

std::string FileTree::placeOf(const std::string& path) const
{
    std::string place;
    bool isReached = true; // Whether `place` names a directory of the tree.
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::string_view name = takeFirstName(rest);
        if (name.empty())
            continue;
        std::string next = place + '/' + std::string(name);
        if (isReached && !rest.empty()) {
            const auto reached = reach(next, LastLink::Follow);
            isReached = reached && reached.value->entry.type == FileType::Directory;
            if (isReached)
                next = reached.value == m_root.get() ? "" : reached.value->path;
        }
        place = std::move(next);
    }
    return place.empty() ? "/" : place;
}

Platform::Result<std::string> FileTree::resolve(const std::string& path, LastLink lastLink) const
{
    const auto reached = reach(path, lastLink);
    if (!reached)
        return {.error = reached.error};
    return {reached.value->path};
}

Platform::Result<const FileTree::Entry*> FileTree::find(const std::string& path, LastLink lastLink) const
{
    const auto reached = reach(path, lastLink);
    if (!reached)
        return {.error = reached.error};
    return {&reached.value->entry};
}

} // namespace Sim
