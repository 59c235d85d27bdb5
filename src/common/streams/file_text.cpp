#include "common/streams/file_text.h"

#include "common/sync/signals_held_back.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Common {
namespace {

/// As a stdio file is created: the process's umask takes from it.
constexpr mode_t kCreatedMode = 0666;

/// The file beside the target is its owner's alone until it has the target's owner and mode: one that another user
/// opened meanwhile would let them read the new text.
constexpr mode_t kBesideMode = 0600;

/// Names tried for the new text beside the file before giving up on writing it there.
constexpr int kTriedNames = 100;

/// Retries a call that a signal interrupted.
template <typename Call>
auto retried(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

int writeWholeAt(int fd, std::string_view text, off_t offset)
{
    while (!text.empty()) {
        const ssize_t written = retried([&] { return ::pwrite(fd, text.data(), text.size(), offset); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

int closed(int fd, int error)
{
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        return errno;
    return error;
}

/// Gives a regular file room for its first `size` bytes ahead of the writes, without changing what it shows: 0,
/// EOPNOTSUPP where the file system cannot, or the error that stops it. No file takes a write past the size limit, over
/// its earlier text either.
int reserveRoom(int fd, std::size_t size)
{
    if (rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
        return EFBIG;
    return Platform::current().reserveFileSpace(fd, size);
}

/// Where no room can be made ahead, writes the part of the text beyond the earlier end first, and gives in `left` how
/// much of the text, from its start, is still to be written: a full disk, a quota or the file size limit then stops it
/// there, and the file is cut back to its earlier size.
int growInto(int fd, std::string_view text, off_t earlierSize, std::size_t& left)
{
    left = text.size();
    if (text.size() <= static_cast<std::size_t>(earlierSize))
        return 0;
    const int grown = writeWholeAt(fd, text.substr(static_cast<std::size_t>(earlierSize)), earlierSize);
    if (grown != 0)
        static_cast<void>(retried([&] { return ::ftruncate(fd, earlierSize); }));
    else
        left = static_cast<std::size_t>(earlierSize);
    return grown;
}

/// Makes room for the text in a regular file before anything of its earlier text goes, and gives in `left` how much of
/// the text, from its start, is still to be written.
int makeRoom(int fd, std::string_view text, off_t earlierSize, std::size_t& left)
{
    left = text.size();
    const int reserved = reserveRoom(fd, text.size());
    return reserved == EOPNOTSUPP ? growInto(fd, text, earlierSize, left) : reserved;
}

/// A write into a pipe whose reader has gone fails with EPIPE, and the kernel sends the writing thread SIGPIPE too.
/// Where the thread holds that signal back, it is the write's own failure, which the caller reports: it is taken here,
/// so that it does not end the run once the hold is over, before the run can say that its text was not written. The
/// thread's own signals are taken before those sent to the whole process, so one that another process sent stays.
void takeOwnBrokenPipe()
{
    sigset_t held;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &held) != 0 || sigismember(&held, SIGPIPE) != 1)
        return;
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    const timespec none{};
    static_cast<void>(::sigtimedwait(&brokenPipe, nullptr, &none));
}

/// Writes the whole text into a pipe, a terminal or a device. One that takes nothing for now, as a pipe whose reader
/// has yet to read or a terminal that is stopped, may take nothing for good: the wait for room is one that a signal
/// ends. The descriptor is the writer's own, so that it may stop blocking.
int writeWhole(int fd, std::string_view text)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const int waited = Synchronization::WaitThatASignalEnds().forRoom(fd); waited != 0)
                return waited;
        } else if (written < 0 && errno == EPIPE) {
            takeOwnBrokenPipe();
            return EPIPE;
        } else if (written < 0 && errno != EINTR) {
            return errno;
        } else if (written == 0) {
            return EIO;
        } else if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    return 0;
}

/// What a file written over where it is begins with until the whole text is in: a process or a machine that stops
/// meanwhile leaves a file that says so, and that no script reader takes, rather than one that mixes the new text's
/// start with the earlier one's end.
constexpr std::string_view kCutShortMark =
    "Incomplete= this file was cut short while it was written over: it holds neither "
    "its earlier text nor its new one whole\n";
static_assert(kCutShortMark.starts_with(kCutShortKeyword) && kCutShortMark[kCutShortKeyword.size()] == '=');

/// The first `size` bytes of the file, or none where they cannot be read, as through a descriptor for writing only.
std::optional<std::string> startOf(int fd, std::size_t size)
{
    std::string start(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read =
            retried([&] { return ::pread(fd, start.data() + got, size - got, static_cast<off_t>(got)); });
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    start.resize(got);
    return start;
}

int flushed(int fd)
{
    return retried([&] { return ::fdatasync(fd); }) == 0 || errno == EINVAL ? 0 : errno;
}

/// Puts the earlier start back, and the file at its earlier size, after a want of room before any of the new text went
/// in.
int restored(int fd, std::string_view start, off_t earlierSize, int error)
{
    static_cast<void>(writeWholeAt(fd, start, 0));
    static_cast<void>(retried([&] { return ::ftruncate(fd, earlierSize); }));
    static_cast<void>(flushed(fd));
    return error;
}

/// Writes the text over a regular file from its start and then cuts it to the text. The file says that it is cut short
/// from before the first byte of its earlier text goes until the last of the new one is in, and each step reaches the
/// disk before the next one begins; the text's start goes over the mark last, in one write.
int writeOverInPlace(int fd, std::string_view text, off_t earlierSize)
{
    // A text shorter than the mark carries as much of it as it has room for: its keyword alone is refused.
    const std::size_t marked = std::min(kCutShortMark.size(), text.size());
    const std::optional<std::string> start =
        marked > kCutShortMark.find('=') ? startOf(fd, marked) : std::optional<std::string>();
    if (!start) {
        // Too short a text to carry the mark's keyword, or a file that cannot be read back: written over as it is.
        std::size_t left = 0;
        if (const int room = makeRoom(fd, text, earlierSize, left); room != 0)
            return room;
        if (const int written = writeWholeAt(fd, text.substr(0, left), 0); written != 0)
            return written;
        return retried([&] { return ::ftruncate(fd, static_cast<off_t>(text.size())); }) == 0 ? 0 : errno;
    }
    // Room made ahead takes none of the earlier text, and goes first; room made by writing goes after the mark.
    const int reserved = reserveRoom(fd, text.size());
    if (reserved != 0 && reserved != EOPNOTSUPP)
        return reserved;
    if (const int written = writeWholeAt(fd, kCutShortMark.substr(0, marked), 0); written != 0)
        return restored(fd, *start, earlierSize, written);
    if (const int synced = flushed(fd); synced != 0)
        return restored(fd, *start, earlierSize, synced);
    std::size_t left = text.size();
    if (reserved == EOPNOTSUPP) {
        const off_t markedSize = std::max(earlierSize, static_cast<off_t>(marked));
        if (const int grown = growInto(fd, text, markedSize, left); grown != 0)
            return restored(fd, *start, earlierSize, grown);
    }
    if (left > marked) {
        if (const int written = writeWholeAt(fd, text.substr(marked, left - marked), static_cast<off_t>(marked));
            written != 0)
            return written;
    }
    if (retried([&] { return ::ftruncate(fd, static_cast<off_t>(text.size())); }) != 0)
        return errno;
    if (const int synced = flushed(fd); synced != 0)
        return synced;
    if (const int written = writeWholeAt(fd, text.substr(0, marked), 0); written != 0)
        return written;
    return flushed(fd);
}

/// Writes the text over the file where it is; a device or a pipe takes the text as it comes.
int fillInPlace(int fd, std::string_view text)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return writeWhole(fd, text);
    return writeOverInPlace(fd, text, status.st_size);
}

/// The directory that holds a name, as a name of its own.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/// Whether a link on the way from the name to its file is one of /proc that stands for a file that a process holds
/// open, as /dev/stdout leads to one: the name then means that open file, not the entry of a directory that it was
/// opened by, and a new file put in that entry's place would not reach whoever holds it.
bool leadsThroughAnOpenFile(const std::string& path)
{
    constexpr int kLinksFollowed = 40; // As the kernel follows them.
    std::string name = path;
    for (int link = 0; link < kLinksFollowed; ++link) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return false;
        const std::string directory = directoryOf(name);
        if (struct statfs system{}; ::statfs(directory.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC)
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.c_str(), target.data(), target.size());
        if (size < 0)
            return false;
        target.resize(static_cast<std::size_t>(size));
        if (!target.starts_with('/'))
            target.insert(0, directory + "/");
        name = std::move(target);
    }
    return false;
}

/// The file that a name stands for once its links are followed; none where a link leads nowhere or to a file that a
/// process holds open.
std::optional<std::string> fileNamedBy(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(status.st_mode))
        return path;
    if (leadsThroughAnOpenFile(path))
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
    return target ? std::optional<std::string>(target.get()) : std::nullopt;
}

using Names = std::optional<std::vector<std::string>>;

/// The names of a file's extended attributes, by its name or, where `fd` is not -1, by the open file; none where they
/// cannot be read. A file system without them gives an empty list.
Names attributeNames(const std::string& path, int fd)
{
    const auto list = [&](char* names, std::size_t size) {
        return fd < 0 ? ::listxattr(path.c_str(), names, size) : ::flistxattr(fd, names, size);
    };
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? Names(std::in_place) : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue; // It grew meanwhile.
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> split;
        for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
            const std::size_t end = names.find('\0', start);
            split.push_back(names.substr(start, end - start));
            start = end + 1;
        }
        return split;
    }
}

/// Gives the new file the extended attributes of the earlier one (its access list and security label among them), and
/// none that it has not. False where one of them cannot be read or set.
bool copyAttributes(const std::string& earlier, int fd)
{
    const Names kept = attributeNames(earlier, -1);
    const Names inherited = attributeNames({}, fd);
    if (!kept || !inherited)
        return false;
    for (const std::string& name : *inherited) {
        if (std::ranges::find(*kept, name) == kept->end() && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *kept) {
        const ssize_t size = ::getxattr(earlier.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(earlier.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

/// Creates a file of its own beside the target, in the same directory, and gives its name.
int createBeside(const std::string& target, std::string& name)
{
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = directory + "." + base + "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kTriedNames; ++attempt) {
        name = stem;
        name += std::to_string(attempt);
        name += ".new";
        const int fd = retried(
            [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kBesideMode); });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

/// Flushes what a directory lists, so that a name put in place stays there after a power loss. A file system that
/// cannot flush a directory keeps the name as it keeps its other changes.
void flushDirectoryOf(const std::string& target)
{
    const std::string directory = directoryOf(target);
    const int fd = retried([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

/// What stops a text from being written beside the file: then it is written where the file is.
constexpr int kCannotWriteBeside = -1;

bool isWantOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

/// Gives the new file the earlier one's owner, mode and attributes, and fills it with the text, flushed. Gives 0, the
/// error of a write, or kCannotWriteBeside where the file cannot be made as the earlier one or the text has no room.
int prepareBeside(int fd, const std::string& target, const struct stat& earlier, std::string_view text)
{
    // A new file may take its group from the directory rather than from the process.
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return kCannotWriteBeside;
    const bool isOwnedAlike = made.st_uid == earlier.st_uid && made.st_gid == earlier.st_gid;
    // The owner first: a change of owner takes the set-user-ID bit from the mode. Then the attributes, before the mode:
    // an access list that the directory handed down to the new file widens with its mode, and would let another user
    // open the file, and read the text later, before the earlier file's own list takes its place.
    if ((!isOwnedAlike && ::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) || !copyAttributes(target, fd) ||
        ::fchmod(fd, earlier.st_mode & 07777) != 0)
        return kCannotWriteBeside;
    std::size_t left = 0;
    int error = makeRoom(fd, text, 0, left);
    if (error == 0)
        error = writeWholeAt(fd, text.substr(0, left), 0);
    if (error == 0 && retried([&] { return ::ftruncate(fd, static_cast<off_t>(text.size())); }) != 0)
        error = errno;
    if (error == 0 && retried([&] { return ::fsync(fd); }) != 0)
        error = errno;
    return isWantOfRoom(error) ? kCannotWriteBeside : error;
}

/// Writes the text whole into a new file beside the target, and puts it in the target's place in one step. Gives 0,
/// the error of a write that failed, or kCannotWriteBeside; the target is as it was unless 0 is given.
int replaceBeside(const std::string& target, const struct stat& earlier, std::string_view text)
{
    std::string name;
    const int fd = createBeside(target, name);
    if (fd < 0)
        return kCannotWriteBeside;
    int prepared = prepareBeside(fd, target, earlier, text);
    if (::close(fd) != 0 && prepared == 0 && errno != EINTR)
        prepared = isWantOfRoom(errno) ? kCannotWriteBeside : errno;
    // A target that cannot be replaced, such as a mount point of its own, is written where it is.
    if (prepared != 0 || ::rename(name.c_str(), target.c_str()) != 0) {
        ::unlink(name.c_str());
        return prepared != 0 ? prepared : kCannotWriteBeside;
    }
    flushDirectoryOf(target);
    return 0;
}

/// Opens the file to be written over where it is. A plain file (or a missing one) is opened for reading too, so that
/// its earlier start can be put back after a want of room. Anything else is opened for writing only, as before: a pipe
/// opened for reading as well would take the text with nobody to read it, and a device may act on an open.
int openToWriteOver(const std::string& path)
{
    struct stat status {};
    const bool isPlain = ::stat(path.c_str(), &status) == 0 ? S_ISREG(status.st_mode) : errno == ENOENT;
    if (isPlain) {
        const int fd =
            retried([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, kCreatedMode); });
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
    }
    return openForReplacement(path);
}

} // namespace

int openForReplacement(const std::string& path)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // A FIFO's open waits for a reader, who may never come: that wait is one that a signal ends. It is tried first
    // without waiting, so that a FIFO that has its reader opens as any other file does.
    if (struct stat status{}; ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        const int fd = retried([&] { return ::open(path.c_str(), kFlags | O_NONBLOCK); });
        if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 || errno != ENXIO)
            return -1;
        const Synchronization::WaitThatASignalEnds waiting;
        return retried([&] { return waiting.open(path.c_str(), kFlags, kCreatedMode); });
    }
    return retried([&] { return ::open(path.c_str(), kFlags, kCreatedMode); });
}

int writeToShared(int fd, std::string_view text)
{
    if (struct stat status{}; ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || ::isatty(fd) == 1)) {
        const std::string own = "/proc/self/fd/" + std::to_string(fd);
        const int opened = retried([&] { return ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
        if (opened >= 0)
            return closed(opened, writeWhole(opened, text));
    }
    while (!text.empty()) {
        const ssize_t written = retried([&] { return ::write(fd, text.data(), text.size()); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int createForReplacement(const std::string& path)
{
    return retried([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreatedMode); });
}

int replaceFileText(const std::string& path, std::string_view text)
{
    // A file of more than one name is written where it is, so that each of them shows the new text; so is what is no
    // plain file, such as a device, and a file that is missing, which the name's own open creates where it points.
    if (const std::optional<std::string> target = fileNamedBy(path)) {
        struct stat status {};
        const bool isReplaceable =
            ::stat(target->c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
        // A write that failed for another reason than room, as a disk's, is not tried again over the earlier text.
        if (const int replaced = isReplaceable ? replaceBeside(*target, status, text) : kCannotWriteBeside;
            replaced != kCannotWriteBeside)
            return replaced;
    }
    const int fd = openToWriteOver(path);
    if (fd < 0)
        return errno;
    return closed(fd, fillInPlace(fd, text));
}

int replaceOpenedFileText(const std::string& path, int opened, std::string_view text)
{
    struct stat status {};
    if (::fstat(opened, &status) != 0)
        return errno;
    return S_ISREG(status.st_mode) ? replaceFileText(path, text) : writeWhole(opened, text);
}

} // namespace Common
