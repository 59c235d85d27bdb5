#include "tests/support/locations.h"

namespace Testing {

std::string sourcePath(const std::string& relativePath)
{
    return SOURCE_DIRECTORY "/" + relativePath;
}

std::string programPath(const std::string& name)
{
    return BUILD_DIRECTORY "/" + name;
}

} // namespace Testing
