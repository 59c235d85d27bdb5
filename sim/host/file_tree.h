#pragma once

#include "platform/platform.h"

#include <map>
#include <memory>

namespace Sim {

/// What a device node leads to. It names its device rather than pointing at it, as it outlives changes of the model.
struct NodeTarget {
    enum class Driver { Ciss, BlockScsiGeneric, Aacraid, CsmiControl, Nvme, Disk };

    Driver driver = Driver::Disk;
    std::uint8_t pciBus = 0;
    std::string disk; ///< The host's name for it.
};

/// A file system in memory, with symbolic links. A directory lists its entries in the order in which they were added.
class FileTree {
public:
    struct Entry {
        Platform::FileType type = Platform::FileType::Directory;
        std::string text; ///< The contents of a file, or the target of a link.
        std::vector<std::string> names;
        Platform::DeviceNumber device;
        std::optional<NodeTarget> target;
    };

    enum class LastLink { Follow, Keep };

    FileTree();

    // These take absolute paths without links, "." and "..". They make missing directories, and replace what is in
    // the way.
    Entry& add(const std::string& path, Platform::FileType type, std::string text = {});
    void addDirectory(const std::string& path);
    void addFile(const std::string& path, std::string text) { add(path, Platform::FileType::Regular, std::move(text)); }
    void addLink(const std::string& path, std::string to)
    {
        add(path, Platform::FileType::SymbolicLink, std::move(to));
    }
    void addNode(const std::string& path, NodeTarget target);
    void remove(const std::string& path);

    /// Where an entry written at this path would be, as a process that writes there would find it: the links among
    /// the directories that lead to it are followed as far as they reach, and the rest is taken as it stands.
    std::string placeOf(const std::string& path) const;

    /// The path without links, "." and "..". The working directory is the root.
    Platform::Result<std::string> resolve(const std::string& path, LastLink lastLink) const;
    Platform::Result<const Entry*> find(const std::string& path, LastLink lastLink = LastLink::Follow) const;

private:
    /// An entry in its place. A directory's entries stay where they are when it is replaced, but can be reached only
    /// if it is replaced by a directory again.
    struct Node {
        Entry entry;
        std::string path;
        Node* parent = nullptr; ///< The root is its own.
        std::map<std::string, std::unique_ptr<Node>, std::less<>> children;
    };

    /// Null when the path names nothing; makes the missing directories on the way if asked.
    Node* walk(std::string_view path, bool makeMissing);
    Platform::Result<const Node*> reach(const std::string& path, LastLink lastLink) const;

    std::unique_ptr<Node> m_root;
};

} // namespace Sim
