#pragma once

#include <string>

namespace Testing {

/// The absolute path of a file of the source tree, such as "examples/blank.json".
std::string sourcePath(const std::string& relativePath);

/// The absolute path of a program of this build, such as "vxqdmscripting-sim".
std::string programPath(const std::string& name);

} // namespace Testing
