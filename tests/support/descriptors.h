#pragma once

#include <string>
#include <vector>

namespace Testing {

/// The names in a directory, without "." and "..", in order.
std::vector<std::string> namesIn(const std::string& directory);

/// The writing end of a pipe, or of a socket, whose reading end is closed already; -1 where it could not be made.
int endWhoseReaderHasGone(bool isSocket);

} // namespace Testing
