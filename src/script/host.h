#pragma once

#include <string>

namespace QDMCOMMON {

bool isRunningAsRoot();

// What the kernel says about itself; empty when it does not.
std::string getOperatingSystemName();
std::string getHostName();
std::string getKernelRelease();

} // namespace QDMCOMMON
