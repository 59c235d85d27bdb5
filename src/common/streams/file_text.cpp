#include "common/streams/file_text.h"

#include "platform/platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {
namespace {

/// As a stdio file is created: the process's umask takes from it.
constexpr mode_t kCreatedMode = 0666;

int writeWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

/// A regular file is written over from its start and then cut to the text; a device or a pipe takes the text as it
/// comes.
int fill(int fd, std::string_view text)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return errno;
    const bool isRegular = S_ISREG(status.st_mode);
    if (isRegular) {
        const int reserved = Platform::current().reserveFileSpace(fd, text.size());
        if (reserved != 0 && reserved != EOPNOTSUPP)
            return reserved;
        if (reserved == EOPNOTSUPP && ::ftruncate(fd, 0) != 0)
            return errno;
    }
    if (const int written = writeWhole(fd, text); written != 0)
        return written;
    return isRegular && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0 ? errno : 0;
}

} // namespace

int openForReplacement(const std::string& path)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kCreatedMode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int replaceFileText(const std::string& path, std::string_view text)
{
    const int fd = openForReplacement(path);
    if (fd < 0)
        return errno;
    const int filled = fill(fd, text);
    if (::close(fd) != 0 && filled == 0)
        return errno;
    return filled;
}

} // namespace Common
