#include "script/capture/unwritten_capture.h"

#include <array>
#include <atomic>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace UnwrittenCapture {
namespace {

struct Record {
    std::array<char, PATH_MAX> path{};
    dev_t device = 0;
    ino_t inode = 0;
    /// Set once the rest is written, and cleared before it changes, so that a handler never reads it half made.
    std::atomic<bool> isClaimed{false};
};
static_assert(std::atomic<bool>::is_always_lock_free);

Record& record()
{
    static constinit Record claimed;
    return claimed;
}

} // namespace

void claim(const std::string& path, int fd)
{
    Record& claimed = record();
    claimed.isClaimed = false;
    struct stat status {};
    if (path.size() >= claimed.path.size() || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    path.copy(claimed.path.data(), path.size());
    claimed.path[path.size()] = '\0';
    claimed.device = status.st_dev;
    claimed.inode = status.st_ino;
    claimed.isClaimed = true;
}

void release()
{
    record().isClaimed = false;
}

void removeIfUnwritten()
{
    Record& claimed = record();
    if (!claimed.isClaimed.exchange(false))
        return;
    // Another file put in its place, or one that something else has written meanwhile, is not this run's to remove.
    struct stat status {};
    if (::lstat(claimed.path.data(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == claimed.device &&
        status.st_ino == claimed.inode && status.st_size == 0)
        ::unlink(claimed.path.data());
}

} // namespace UnwrittenCapture
