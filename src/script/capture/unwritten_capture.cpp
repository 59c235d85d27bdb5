#include "script/capture/unwritten_capture.h"

#include <array>
#include <atomic>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UnwrittenCapture {
namespace {

struct Record {
    int directory = -1;
    std::array<char, NAME_MAX + 1> name{};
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

void claim(int directory, const std::string& name, int fd)
{
    release();
    Record& claimed = record();
    struct stat status {};
    if (name.size() >= claimed.name.size() || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(directory);
        return;
    }
    name.copy(claimed.name.data(), name.size());
    claimed.name[name.size()] = '\0';
    claimed.directory = directory;
    claimed.device = status.st_dev;
    claimed.inode = status.st_ino;
    claimed.isClaimed = true;
}

void release()
{
    Record& claimed = record();
    if (claimed.isClaimed.exchange(false))
        ::close(claimed.directory);
}

void removeIfUnwritten()
{
    Record& claimed = record();
    if (!claimed.isClaimed.exchange(false))
        return;
    // Another file put in its place, or one that something else has written meanwhile, is not this run's to remove.
    struct stat status {};
    if (::fstatat(claimed.directory, claimed.name.data(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_dev == claimed.device && status.st_ino == claimed.inode &&
        status.st_size == 0)
        ::unlinkat(claimed.directory, claimed.name.data(), 0);
    ::close(claimed.directory);
}

} // namespace UnwrittenCapture
