#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// An empty directory that is removed, with all it holds, when this object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    /// The absolute path of the directory, or of a name in it.
    std::string path(const std::string& name = "") const { return m_path + "/" + name; }

    /// Returns the file's path.
    std::string write(const std::string& name, std::string_view content) const;

    /// Empty for a file that is missing.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;

private:
    std::string m_path;
};

/// The content of a file; empty when it is missing.
std::string readFile(const std::string& path);

} // namespace Testing
