#include "tests/support/descriptors.h"

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {

std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

int endWhoseReaderHasGone(bool isSocket)
{
    int ends[2] = {-1, -1};
    const int made = isSocket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : ::pipe2(ends, O_CLOEXEC);
    if (made != 0)
        return -1;
    ::close(ends[0]);
    return ends[1];
}

} // namespace Testing
