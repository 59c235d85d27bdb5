#include "tests/support/temporary_directory.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Testing {

TemporaryDirectory::TemporaryDirectory() : m_path(std::filesystem::temp_directory_path() / "vxqdm-test-XXXXXX")
{
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot create " + m_path);
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryDirectory::write(const std::string& name, std::string_view content) const
{
    if (!(std::ofstream(path(name), std::ios::binary) << content << std::flush))
        throw std::runtime_error("cannot write " + path(name));
    return path(name);
}

std::string TemporaryDirectory::read(const std::string& name) const
{
    return readFile(path(name));
}

bool TemporaryDirectory::exists(const std::string& name) const
{
    return std::filesystem::exists(path(name));
}

void TemporaryDirectory::remove(const std::string& name) const
{
    std::filesystem::remove(path(name));
}

std::string readFile(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

} // namespace Testing
