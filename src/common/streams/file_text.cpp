#include "common/streams/file_text.h"

#include "common/sync/signals_held_back.h"
#include "common/text.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/file.h>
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

/// Holds SIGPIPE back from the calling thread while it writes a descriptor that it shares with others, as its standard
/// error: a reader that has gone, of a pipe or a socket, fails the write with EPIPE, which the caller reports, rather
/// than end the run with the signal. The thread's own SIGPIPE of that write is taken before the hold ends.
class BrokenPipeHeldBack {
public:
    BrokenPipeHeldBack()
    {
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        sigset_t before;
        m_isHeldHere = ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &before) == 0 && sigismember(&before, SIGPIPE) == 0;
    }
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;
    ~BrokenPipeHeldBack()
    {
        if (!m_isHeldHere)
            return;
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        static_cast<void>(::pthread_sigmask(SIG_UNBLOCK, &brokenPipe, nullptr));
    }

private:
    bool m_isHeldHere = false;
};

/// Writes what it can of the text, holding SIGPIPE back for the write alone: a reader that has gone fails it with
/// EPIPE, and a wait for room that comes after is one that SIGPIPE ends as it ends others.
ssize_t writeWithoutBrokenPipe(int fd, std::string_view text)
{
    const BrokenPipeHeldBack brokenPipeFailsTheWrite;
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EPIPE) {
        takeOwnBrokenPipe();
        errno = EPIPE;
    }
    return written;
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
        const ssize_t written = writeWithoutBrokenPipe(fd, text);
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const int waited = Synchronization::WaitThatASignalEnds().forRoom(fd); waited != 0)
                return waited;
        } else if (written < 0 && errno == EPIPE) {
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

/// As the kernel follows them.
constexpr int kLinksFollowed = 40;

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

/// Opens the directory that holds the last part of `path`, looked up from the directory `at`, and gives that part's
/// name: -1 with errno set where it cannot be opened. Its entries are then reached by their own names, however long
/// the way to them, and a name given to a file there stays in that directory whatever is renamed meanwhile.
int openDirectoryOf(int at, const std::string& path, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return -1;
    }
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = retried([&] { return ::openat(at, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd >= 0 || errno != EACCES)
        return fd;
    // A directory that may not be listed can still be flushed by the file system as it keeps its other changes.
    return retried([&] { return ::openat(at, directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
}

/// A directory, open, and the name of an entry in it.
struct Entry {
    int directory = -1;
    std::string name;
};

/// Closes the directory that `at` holds open, unless it is the working one, keeping errno.
void closeDirectory(int at)
{
    const int error = errno;
    if (at != AT_FDCWD)
        ::close(at);
    errno = error;
}

/// Follows the links that the last part of a name leads through, from directory to directory, for as long as `isDone`
/// does not take the entry reached: gives that entry, or none where `isDone` gives false for one that is no link, or
/// where an entry cannot be reached. `isDone` gives true to take the entry, false to give none, and nothing to follow
/// the link that it is.
template <typename Decision>
std::optional<Entry> followLinks(const std::string& path, Decision isDone)
{
    std::string name = path;
    int at = AT_FDCWD;
    for (int link = 0; link <= kLinksFollowed; ++link) {
        Entry entry;
        entry.directory = openDirectoryOf(at, name, entry.name);
        closeDirectory(at);
        if (entry.directory < 0)
            return std::nullopt;
        const std::optional<bool> done = isDone(entry);
        if (done && *done)
            return entry;
        std::string target(PATH_MAX, '\0');
        const ssize_t size =
            done ? -1 : ::readlinkat(entry.directory, entry.name.c_str(), target.data(), target.size());
        if (size <= 0 || size >= PATH_MAX) {
            closeDirectory(entry.directory);
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(size));
        name = std::move(target);
        at = entry.directory;
    }
    errno = ELOOP;
    return std::nullopt;
}

/// The entry of the file that a name stands for once its links are followed; none where the file is missing, a link
/// leads nowhere or to a file that a process holds open.
std::optional<Entry> fileNamedBy(const std::string& path)
{
    if (leadsThroughAnOpenFile(path))
        return std::nullopt;
    return followLinks(path, [](const Entry& entry) -> std::optional<bool> {
        struct stat status {};
        if (::fstatat(entry.directory, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        return S_ISLNK(status.st_mode) ? std::optional<bool>() : true;
    });
}

/// Where a name that stands for no file yet would make one: the directory, and the name there, once the links that it
/// leads through are followed. None where it can make none, or where the name stands for a file.
struct PlaceToBe {
    dev_t device = 0;
    ino_t directory = 0;
    std::string name;
};
std::optional<Entry> entryOfTheFileToBe(const std::string& path)
{
    return followLinks(path, [](const Entry& reached) -> std::optional<bool> {
        struct stat status {};
        if (::fstatat(reached.directory, reached.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        return S_ISLNK(status.st_mode) ? std::optional<bool>() : false;
    });
}

std::optional<PlaceToBe> placeOfTheFileToBe(const std::string& path)
{
    const std::optional<Entry> entry = entryOfTheFileToBe(path);
    if (!entry)
        return std::nullopt;
    struct stat directory {};
    const bool isKnown = ::fstat(entry->directory, &directory) == 0;
    ::close(entry->directory);
    if (!isKnown)
        return std::nullopt;
    return PlaceToBe{.device = directory.st_dev, .directory = directory.st_ino, .name = entry->name};
}

std::string inTheOtherCase(std::string name)
{
    for (char& character : name) {
        const auto byte = static_cast<unsigned char>(character);
        character = static_cast<char>(std::islower(byte) ? std::toupper(byte) : std::tolower(byte));
    }
    return name;
}

/// What a name that a directory holds shows, looked up in the other case: that the directory heeds case where that
/// finds no file or another one, that it ignores case where it finds the same. Nothing where the name has no letter,
/// or a lookup fails otherwise.
enum class CaseShown { Nothing, Heeded, Ignored };
CaseShown caseShownBy(int directory, const std::string& name)
{
    const std::string other = inTheOtherCase(name);
    struct stat asListed {};
    struct stat asOther {};
    if (other == name || ::fstatat(directory, name.c_str(), &asListed, AT_SYMLINK_NOFOLLOW) != 0)
        return CaseShown::Nothing;
    if (::fstatat(directory, other.c_str(), &asOther, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CaseShown::Heeded : CaseShown::Nothing;
    return asOther.st_dev == asListed.st_dev && asOther.st_ino == asListed.st_ino ? CaseShown::Ignored
                                                                                  : CaseShown::Heeded;
}

/// Whether the directory that would hold a new file tells apart two names that differ only in case, as the first name
/// that it holds and shows it says; nothing where none does, as in a directory that holds no name with a letter.
CaseShown caseShownByTheDirectoryOf(const std::string& pathOfTheFileToBe)
{
    const std::optional<Entry> place = entryOfTheFileToBe(pathOfTheFileToBe);
    if (!place)
        return CaseShown::Nothing;
    CaseShown shown = CaseShown::Nothing;
    const int listing = ::openat(place->directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* const entries = listing >= 0 ? ::fdopendir(listing) : nullptr) {
        for (const dirent* entry = ::readdir(entries); entry && shown == CaseShown::Nothing; entry = ::readdir(entries))
            shown = caseShownBy(place->directory, entry->d_name);
        ::closedir(entries);
    } else if (listing >= 0) {
        ::close(listing);
    }
    ::close(place->directory);
    return shown;
}

OneFile whetherOneFileAsItStands(const std::string& first, const std::string& second)
{
    struct stat firstFile {};
    struct stat secondFile {};
    const bool isFirstThere = ::stat(first.c_str(), &firstFile) == 0;
    const bool isSecondThere = ::stat(second.c_str(), &secondFile) == 0;
    if (isFirstThere && isSecondThere)
        return firstFile.st_dev == secondFile.st_dev && firstFile.st_ino == secondFile.st_ino &&
                       S_ISREG(firstFile.st_mode)
                   ? OneFile::Yes
                   : OneFile::No;
    // A name that stands for no file is none that stands for one, whatever the case of either.
    if (isFirstThere || isSecondThere)
        return OneFile::No;

    const std::optional<PlaceToBe> firstPlace = placeOfTheFileToBe(first);
    const std::optional<PlaceToBe> secondPlace = placeOfTheFileToBe(second);
    if (!firstPlace || !secondPlace || firstPlace->device != secondPlace->device ||
        firstPlace->directory != secondPlace->directory)
        return OneFile::No;
    if (firstPlace->name == secondPlace->name)
        return OneFile::Yes;
    if (!equalsIgnoringCase(firstPlace->name, secondPlace->name))
        return OneFile::No;
    switch (caseShownByTheDirectoryOf(first)) {
    case CaseShown::Heeded:
        return OneFile::No;
    case CaseShown::Ignored:
        return OneFile::Yes;
    case CaseShown::Nothing:
        break;
    }
    return OneFile::WhereCaseIsIgnored;
}

using Names = std::optional<std::vector<std::string>>;

/// The extended attribute by which a new text named beside its target is known for one that this program put there,
/// and no other file of such a name: a user's own is not taken away for one that a kill left.
constexpr char kWrittenBesideMark[] = "user.vxqdmscripting.beside";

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
bool copyAttributes(int earlier, int fd)
{
    const Names kept = attributeNames({}, earlier);
    const Names inherited = attributeNames({}, fd);
    if (!kept || !inherited)
        return false;
    for (const std::string& name : *inherited) {
        if (std::ranges::find(*kept, name) == kept->end() && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *kept) {
        // The mark of a text left beside, which a kill after its rename left on the earlier file, goes no further.
        if (name == kWrittenBesideMark)
            continue;
        const ssize_t size = ::fgetxattr(earlier, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(earlier, name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

/// A name beside the target for its new text, which no name of the file system's length limit keeps from being made: a
/// long name of the target is cut in it.
std::string nameBeside(const std::string& target, int attempt)
{
    const std::string end = "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".new";
    std::string name = "." + target;
    name.resize(std::min(name.size(), NAME_MAX - end.size()));
    return name + end;
}

/// Creates a file of its own beside the target, in the same directory. Where the file system makes one without a name,
/// and `mayBeUnnamed`, it has none until its text is whole (`name` is then empty): a process that stops before then, as
/// a kill leaves it, leaves nothing beside the target.
int createBeside(const Entry& target, std::string& name, bool mayBeUnnamed)
{
    name.clear();
    const int unnamed =
        mayBeUnnamed
            ? retried([&] { return ::openat(target.directory, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, kBesideMode); })
            : -1;
    if (unnamed >= 0)
        return unnamed;
    for (int attempt = 0; attempt < kTriedNames; ++attempt) {
        name = nameBeside(target.name, attempt);
        const int fd = retried([&] {
            return ::openat(target.directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            kBesideMode);
        });
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                name.clear();
            return fd;
        }
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

/// The name that a file made without one takes beside the target once its text is whole, until it takes the target's.
/// It holds no process number, so that the next writer of the target tries it and finds one left there.
std::string nameOfWholeBeside(const std::string& target, int attempt)
{
    const std::string end = "." + std::to_string(attempt) + ".new";
    std::string name = "." + target;
    name.resize(std::min(name.size(), NAME_MAX - end.size()));
    return name + end;
}

/// Takes away a whole new text that a writer of the target named beside it and then did not put in its place, as one
/// that SIGKILL ended in between leaves it: its writer marks it and holds a lock on it from before it has the name
/// until it has the target's, which no other process then takes. A file without the mark, as a user's own, stays.
/// True where the name is free now.
bool removedIfAbandoned(int directory, const std::string& name)
{
    const int fd = retried(
        [&] { return ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0)
        return errno == ENOENT;
    struct stat opened {};
    struct stat named {};
    const bool isAbandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
                             ::fgetxattr(fd, kWrittenBesideMark, nullptr, 0) >= 0 &&
                             retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0 &&
                             ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                             named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    const bool isRemoved = isAbandoned && ::unlinkat(directory, name.c_str(), 0) == 0;
    ::close(fd);
    return isRemoved;
}

/// Gives the new file, made without a name, one beside the target, from which it takes the target's in one step. The
/// file is locked and marked first, and stays locked for as long as `fd` or a copy of it is open. A file system that
/// keeps no mark names it all the same: a kill before its rename then leaves it for good.
bool giveNameBeside(int fd, const Entry& target, std::string& name)
{
    if (retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0)
        return false;
    static_cast<void>(::fsetxattr(fd, kWrittenBesideMark, "", 0, 0));
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    const auto linked = [&] {
        return ::linkat(fd, "", target.directory, name.c_str(), AT_EMPTY_PATH) == 0 ||
               ::linkat(AT_FDCWD, opened.c_str(), target.directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    for (int attempt = 0; attempt < kTriedNames; ++attempt) {
        name = nameOfWholeBeside(target.name, attempt);
        if (linked())
            return true;
        if (errno != EEXIST)
            break;
        if (removedIfAbandoned(target.directory, name) && linked())
            return true;
    }
    name.clear();
    return false;
}

/// What stops a text from being written beside the file: then it is written where the file is.
constexpr int kCannotWriteBeside = -1;

bool isWantOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

/// Gives the new file the earlier one's owner, mode and attributes, and fills it with the text, flushed. Gives 0, the
/// error of a write, or kCannotWriteBeside where the file cannot be made as the earlier one or the text has no room.
int prepareBeside(int fd, const Entry& target, const struct stat& earlier, std::string_view text)
{
    // A new file may take its group from the directory rather than from the process.
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return kCannotWriteBeside;
    const bool isOwnedAlike = made.st_uid == earlier.st_uid && made.st_gid == earlier.st_gid;
    // The owner first: a change of owner takes the set-user-ID bit from the mode. Then the attributes, before the mode:
    // an access list that the directory handed down to the new file widens with its mode, and would let another user
    // open the file, and read the text later, before the earlier file's own list takes its place.
    const int opened = retried([&] {
        return ::openat(target.directory, target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    const bool isAlike = opened >= 0 && (isOwnedAlike || ::fchown(fd, earlier.st_uid, earlier.st_gid) == 0) &&
                         copyAttributes(opened, fd) && ::fchmod(fd, earlier.st_mode & 07777) == 0;
    if (opened >= 0)
        ::close(opened);
    if (!isAlike)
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
int replaceBeside(const Entry& target, const struct stat& earlier, std::string_view text, bool mayBeUnnamed = true)
{
    std::string name;
    const int fd = createBeside(target, name, mayBeUnnamed);
    if (fd < 0)
        return kCannotWriteBeside;
    int prepared = prepareBeside(fd, target, earlier, text);
    const bool isUnnamed = name.empty();
    if (prepared == 0 && isUnnamed && !giveNameBeside(fd, target, name)) {
        // Rights that do not let a file without a name be given one, as without /proc to reach it by, leave the text
        // to a file that has a name from the start, rather than to a write over the earlier one.
        ::close(fd);
        return replaceBeside(target, earlier, text, false);
    }
    // The lock of the named file is held until it has the target's name or has gone: a copy of the descriptor holds it.
    const int locked = isUnnamed && prepared == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (::close(fd) != 0 && prepared == 0 && errno != EINTR)
        prepared = isWantOfRoom(errno) ? kCannotWriteBeside : errno;
    // A target that cannot be replaced, such as a mount point of its own, is written where it is.
    const bool isReplaced =
        prepared == 0 && ::renameat(target.directory, name.c_str(), target.directory, target.name.c_str()) == 0;
    if (!isReplaced && !name.empty())
        ::unlinkat(target.directory, name.c_str(), 0);
    if (locked >= 0) {
        // The file in the target's place is no longer one left beside.
        if (isReplaced)
            static_cast<void>(::fremovexattr(locked, kWrittenBesideMark));
        ::close(locked);
    }
    if (!isReplaced)
        return prepared != 0 ? prepared : kCannotWriteBeside;
    // So that the name put in place stays there after a power loss. A file system that cannot flush a directory keeps
    // the name as it keeps its other changes.
    static_cast<void>(::fsync(target.directory));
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

OneFile whetherOneFile(const std::string& first, const std::string& second)
{
    // A question asked between a call and the reading of its errno must not change what that reads.
    const int callersError = errno;
    const OneFile answer = whetherOneFileAsItStands(first, second);
    errno = callersError;
    return answer;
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
        const ssize_t written = retried([&] { return writeWithoutBrokenPipe(fd, text); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

CreatedFile createForReplacement(const std::string& path)
{
    CreatedFile created;
    int error = 0;
    // Each entry that the name leads to is made where it is missing; a link that leads nowhere is followed, and one
    // that leads to an entry is not made again.
    const std::optional<Entry> entry = followLinks(path, [&](const Entry& reached) -> std::optional<bool> {
        created.fd = retried([&] {
            return ::openat(reached.directory, reached.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            kCreatedMode);
        });
        if (created.fd >= 0)
            return true;
        const int failed = errno;
        struct stat status {};
        const bool leadsNowhere =
            failed == EEXIST && ::fstatat(reached.directory, reached.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode) && ::fstatat(reached.directory, reached.name.c_str(), &status, 0) != 0 &&
            errno == ENOENT;
        if (leadsNowhere)
            return std::nullopt;
        error = failed;
        return false;
    });
    if (!entry) {
        errno = error != 0 ? error : errno;
        return {};
    }
    created.directory = entry->directory;
    created.name = entry->name;
    return created;
}

int replaceFileText(const std::string& path, std::string_view text)
{
    // A file of more than one name is written where it is, so that each of them shows the new text; so is what is no
    // plain file, such as a device, and a file that is missing, which the name's own open creates where it points.
    if (const std::optional<Entry> target = fileNamedBy(path)) {
        struct stat status {};
        const bool isReplaceable =
            ::fstatat(target->directory, target->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_nlink == 1;
        const int replaced = isReplaceable ? replaceBeside(*target, status, text) : kCannotWriteBeside;
        ::close(target->directory);
        // A write that failed for another reason than room, as a disk's, is not tried again over the earlier text.
        if (replaced != kCannotWriteBeside)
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
