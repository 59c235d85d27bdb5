#include "common/streams/file_text.h"
#include "common/sync/signals_held_back.h"
#include "platform/linux_platform.h"
#include "tests/support/descriptors.h"
#include "tests/support/process_status.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

/// Whether the mode of a file beside the target was widened while it still had an access list of its own.
std::atomic<bool> isWatchingModes{false};
std::atomic<int> modesWidenedOverAList{0};

/// The file whose text is looked at before each write to it or change of its size, and what it held each time: what a
/// process that ended there, or a machine that stopped, would leave.
std::string watchedPath;
ino_t watchedFile = 0;
std::vector<std::string> textsBeforeWrites;

bool isWatched(int fd)
{
    struct stat status {};
    return watchedFile != 0 && ::fstat(fd, &status) == 0 && status.st_ino == watchedFile;
}

/// The write or change of size, counted from 1, before which the process kills itself, as a kill -9 or a power loss
/// would stop it there; 0 for none.
int killedBeforeCall = 0;

void noteTextBeforeWriting(int fd)
{
    if (killedBeforeCall > 0 && --killedBeforeCall == 0)
        ::raise(SIGKILL);
    if (isWatched(fd))
        textsBeforeWrites.push_back(Testing::readFile(watchedPath));
}

/// A copy-on-write file system that fills up: a write over the watched file needs room of its own however much was
/// made ahead, and from the write after the first `roomLastsFor` none finds it; with `endsMidWrite` that one takes
/// the bytes that lie in its first page first, where it reaches into another. A write within one page goes in whole
/// or not at all.
constexpr off_t kPageSize = 4096;
struct FillingUp {
    int roomLastsFor = -1; ///< None: room for every write.
    bool endsMidWrite = false;
    int writes = 0;
} filling;

} // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    using Call = ssize_t (*)(int, const void*, size_t, off_t);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "pwrite"));
    noteTextBeforeWriting(fd);
    if (filling.roomLastsFor >= 0 && isWatched(fd) && ++filling.writes > filling.roomLastsFor) {
        const auto inFirstPage = static_cast<size_t>(kPageSize - offset % kPageSize);
        if (filling.writes == filling.roomLastsFor + 1 && filling.endsMidWrite && size > inFirstPage)
            return next(fd, bytes, inFirstPage, offset);
        errno = ENOSPC;
        return -1;
    }
    return next(fd, bytes, size, offset);
}

extern "C" int ftruncate(int fd, off_t size)
{
    using Call = int (*)(int, off_t);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "ftruncate"));
    noteTextBeforeWriting(fd);
    return next(fd, size);
}

/// A file system that makes no file without a name, and rights that do not let one be named, as without /proc.
std::atomic<bool> isUnnamedRefused{false};
std::atomic<bool> isNamingRefused{false};

extern "C" int openat(int at, const char* path, int flags, ...)
{
    using Call = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (isUnnamedRefused.load() && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(at, path, flags, mode);
}

/// The pipe or socket, by its number, before whose write another process sends this one SIGPIPE; 0 for none.
std::atomic<ino_t> sentBrokenPipeBeforeWriting{0};
/// The pipe, by its number, whose writes are counted as they begin.
std::atomic<ino_t> countedPipe{0};
std::atomic<int> writesBegun{0};

extern "C" ssize_t write(int fd, const void* bytes, size_t size)
{
    using Call = ssize_t (*)(int, const void*, size_t);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "write"));
    struct stat status {};
    if (const ino_t watched = sentBrokenPipeBeforeWriting.load();
        watched != 0 && ::fstat(fd, &status) == 0 && status.st_ino == watched) {
        sentBrokenPipeBeforeWriting = 0;
        ::kill(::getpid(), SIGPIPE);
    }
    if (const ino_t counted = countedPipe.load(); counted != 0 && ::fstat(fd, &status) == 0 && status.st_ino == counted)
        writesBegun.fetch_add(1);
    return next(fd, bytes, size);
}

extern "C" int linkat(int fromAt, const char* from, int toAt, const char* to, int flags)
{
    using Call = int (*)(int, const char*, int, const char*, int);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "linkat"));
    if (isNamingRefused.load()) {
        errno = ENOENT;
        return -1;
    }
    return next(fromAt, from, toAt, to, flags);
}

/// Whether the process kills itself before it renames a file, as a kill -9 in the instant between naming the new
/// text beside the target and putting it in the target's place would stop it.
std::atomic<bool> isKilledBeforeRename{false};

extern "C" int renameat(int fromAt, const char* from, int toAt, const char* to)
{
    using Call = int (*)(int, const char*, int, const char*);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "renameat"));
    if (isKilledBeforeRename.load())
        ::raise(SIGKILL);
    return next(fromAt, from, toAt, to);
}

/// Every change of mode in this program comes here first, so that a test can see the file as it is at that moment.
extern "C" int fchmod(int fd, mode_t mode)
{
    using Call = int (*)(int, mode_t);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "fchmod"));
    if (isWatchingModes.load() && (mode & 077) != 0 && ::fgetxattr(fd, "system.posix_acl_access", nullptr, 0) > 0)
        ++modesWidenedOverAList;
    return next(fd, mode);
}

namespace {

using Testing::endWhoseReaderHasGone;
using testing::IsEmpty;
using Testing::namesIn;
using testing::Not;
using testing::StartsWith;
using Testing::TemporaryDirectory;

/// A file system that cannot give a file room ahead of its writes.
class WithoutReservations final : public LinuxPlatform {
public:
    Error reserveFileSpace(int, std::uint64_t) override { return EOPNOTSUPP; }
};

/// The bytes that this process has handed to write calls so far.
std::uint64_t bytesWritten()
{
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        std::uint64_t value = 0;
        io >> value;
        if (key == "wchar:")
            return value;
    }
    return 0;
}

TEST(FileText, WritesTheTextOnceWhereNoRoomCanBeMadeAhead)
{
    WithoutReservations side;
    const ScopedPlatform installed(side);
    const TemporaryDirectory directory;
    const std::string text(1 << 20, 'x');
    struct Case {
        const char* name;
        bool hasSecondName; ///< Then it is written where it is.
    };
    for (const Case& row : {Case{"beside", false}, Case{"in place", true}}) {
        SCOPED_TRACE(row.name);
        directory.remove("b.ini");
        directory.write("a.ini", "; an earlier capture\n");
        if (row.hasSecondName) {
            ASSERT_EQ(::link(directory.path("a.ini").c_str(), directory.path("b.ini").c_str()), 0);
        }
        const std::uint64_t before = bytesWritten();
        ASSERT_EQ(Common::replaceFileText(directory.path("a.ini"), text), 0);
        const std::uint64_t written = bytesWritten() - before;
        EXPECT_GE(written, text.size());
        EXPECT_LT(written, text.size() + text.size() / 2);
        EXPECT_EQ(directory.read("a.ini"), text);
    }
}

TEST(FileText, AFileWrittenOverWhereItIsHoldsAtEachStepItsEarlierTextTheNewOneOrSaysThatItWasCutShort)
{
    // A second name keeps the text where the file is.
    WithoutReservations withoutReservations;
    const TemporaryDirectory directory;
    const std::string text = "; the new capture\n" + std::string(300, 'n') + "\n";
    const std::string shorter = "; an earlier capture\n";
    const std::string longer = shorter + std::string(500, 'e') + "\n";
    struct Case {
        const char* name;
        std::string earlier;
        bool reservesRoom;
        std::string text;
    };
    const Case cases[] = {
        {"a shorter earlier text", shorter, true, text},
        {"a shorter earlier text, no room made ahead", shorter, false, text},
        {"a longer earlier text", longer, true, text},
        {"a longer earlier text, no room made ahead", longer, false, text},
        {"an empty file", "", false, text},
        {"a text shorter than the mark", longer, true, "ERROR: (2821) No controllers detected\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ScopedPlatform installed(row.reservesRoom ? Platform::current() : withoutReservations);
        directory.remove("b.ini");
        watchedPath = directory.write("a.ini", row.earlier);
        ASSERT_EQ(::link(watchedPath.c_str(), directory.path("b.ini").c_str()), 0);
        struct stat status {};
        ASSERT_EQ(::stat(watchedPath.c_str(), &status), 0);
        textsBeforeWrites.clear();
        watchedFile = status.st_ino;
        const int replaced = Common::replaceFileText(watchedPath, row.text);
        watchedFile = 0;

        EXPECT_EQ(replaced, 0);
        EXPECT_EQ(directory.read("b.ini"), row.text);
        EXPECT_THAT(textsBeforeWrites, Not(IsEmpty()));
        for (const std::string& seen : textsBeforeWrites) {
            if (seen != row.earlier && seen != row.text) {
                EXPECT_THAT(seen, StartsWith("Incomplete= "));
            }
        }
    }
}

/// An access list in the binary form that the kernel takes: the owner may read and write, and one other user may read
/// through the mask.
std::string accessListWithAReader(std::uint32_t reader)
{
    std::string list;
    const auto put = [&list](std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte)
            list += static_cast<char>((value >> (8 * byte)) & 0xFF);
    };
    const auto entry = [&put](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    put(2, 4);             // The version.
    entry(0x01, 6, kNoId); // The owner.
    entry(0x02, 4, reader);
    entry(0x04, 4, kNoId); // The owning group.
    entry(0x10, 4, kNoId); // The mask.
    entry(0x20, 0, kNoId); // Others.
    return list;
}

TEST(FileText, GivesTheNewFileNoAccessThatItsDirectoryHandsDownBeforeItHasTheEarlierOnes)
{
    // The earlier capture has no list of its own, and a mode that lets the group read it. The directory hands its new
    // files a list that lets one more user read them: the new file must not have that list by the time its mode lets
    // the group in, which would let that user in with it.
    const TemporaryDirectory directory;
    directory.write("a.ini", "; an earlier capture\n");
    ASSERT_EQ(::chmod(directory.path("a.ini").c_str(), 0640), 0);
    const std::string handedDown = accessListWithAReader(12345);
    if (::setxattr(directory.path().c_str(), "system.posix_acl_default", handedDown.data(), handedDown.size(), 0) != 0)
        GTEST_SKIP() << "the file system of this test keeps no access lists";

    modesWidenedOverAList = 0;
    isWatchingModes = true;
    const int replaced = Common::replaceFileText(directory.path("a.ini"), "; the new capture\n");
    isWatchingModes = false;

    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(modesWidenedOverAList.load(), 0);
    EXPECT_EQ(directory.read("a.ini"), "; the new capture\n");
    struct stat status {};
    ASSERT_EQ(::stat(directory.path("a.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_LT(::getxattr(directory.path("a.ini").c_str(), "system.posix_acl_access", nullptr, 0), 0);
    EXPECT_EQ(errno, ENODATA);
}

// A name that stands for a file that this process holds open, as /dev/stdout does, reaches that open file: the text
// goes where the file is, so that whoever holds it, as a caller that gave it as standard output, reads the text there.
TEST(FileText, WritesANameThatStandsForAnOpenFileIntoThatFile)
{
    const TemporaryDirectory directory;
    const std::string held = directory.write("out.txt", "; the earlier text, longer than the new one\n");
    const int fd = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string number = std::to_string(fd);
    ASSERT_EQ(::symlink(("/proc/self/fd/" + number).c_str(), directory.path("stdout").c_str()), 0);
    int row = 0;
    for (const std::string& name : {"/proc/self/fd/" + number, "/dev/fd/" + number, directory.path("stdout")}) {
        SCOPED_TRACE(name);
        const std::string text = "; the new text " + std::to_string(++row) + "\n";
        ASSERT_EQ(Common::replaceFileText(name, text), 0);
        std::string seen(100, '\0');
        seen.resize(static_cast<std::size_t>(std::max<ssize_t>(::pread(fd, seen.data(), seen.size(), 0), 0)));
        EXPECT_EQ(seen, text);
        EXPECT_EQ(directory.read("out.txt"), text);
    }
    ::close(fd);
}

// A pipe that the caller holds open takes the text through that opening: a second one would wait for a reader, and the
// reader that the first found may have gone meanwhile, as a program that stops at its first end of file goes.
TEST(FileText, WritesAPipeThroughTheOpeningThatHoldsIt)
{
    const TemporaryDirectory directory;
    const std::string path = directory.path("capture.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignored, &before), 0);
    const std::string text = "; the new capture\n";
    for (const bool readerStays : {true, false}) {
        SCOPED_TRACE(readerStays ? "a reader that stays" : "a reader that has gone");
        int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int opened = Common::openForReplacement(path);
        ASSERT_GE(opened, 0);
        if (!readerStays)
            ::close(std::exchange(reader, -1));

        std::atomic<pid_t> writerThread{0};
        std::atomic<bool> isDone{false};
        int replaced = -1;
        std::thread writer([&] {
            writerThread = static_cast<pid_t>(::syscall(SYS_gettid));
            replaced = Common::replaceOpenedFileText(path, opened, text);
            isDone = true;
        });
        bool waitedForAReader = false;
        while (!isDone && !waitedForAReader) {
            waitedForAReader = writerThread != 0 && Testing::sleepsIn(writerThread, {SYS_openat});
            sched_yield();
        }
        const int released = waitedForAReader ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        writer.join();
        ::close(opened);
        if (released >= 0)
            ::close(released);

        EXPECT_FALSE(waitedForAReader) << "a second opening waited for another reader";
        if (readerStays) {
            EXPECT_EQ(replaced, 0);
            std::string seen(100, '\0');
            seen.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(reader, seen.data(), seen.size()), 0)));
            EXPECT_EQ(seen, text);
            ::close(reader);
        } else {
            EXPECT_EQ(replaced, EPIPE);
        }
    }
    ::sigaction(SIGPIPE, &before, nullptr);
}

// Where every write over the earlier text needs room of its own, as on a copy-on-write file system, room made ahead
// does not keep a write from failing: whichever write finds none, the mark's own or one that would put the earlier
// start back among them, the file is left holding its earlier text or saying that it was cut short, and the write is
// reported.
TEST(FileText, AFileThatFillsUpWhileItIsWrittenOverIsLeftWholeOrSaysThatItWasCutShort)
{
    const TemporaryDirectory directory;
    const std::string text = "; the new capture\n" + std::string(3 * kPageSize, 'n') + "\n";
    const std::string shorter = "; an earlier capture\n";
    const std::string longer = shorter + std::string(5 * kPageSize, 'e') + "\n";
    for (const std::string& earlier : {shorter, longer}) {
        for (const bool endsMidWrite : {false, true}) {
            for (int roomLastsFor = 0;; ++roomLastsFor) {
                SCOPED_TRACE(std::to_string(earlier.size()) + " bytes earlier, room for " +
                             std::to_string(roomLastsFor) + " writes" + (endsMidWrite ? ", the next cut short" : ""));
                directory.remove("b.ini");
                watchedPath = directory.write("a.ini", earlier);
                // A second name keeps the text where the file is.
                ASSERT_EQ(::link(watchedPath.c_str(), directory.path("b.ini").c_str()), 0);
                struct stat status {};
                ASSERT_EQ(::stat(watchedPath.c_str(), &status), 0);
                watchedFile = status.st_ino;
                filling = {.roomLastsFor = roomLastsFor, .endsMidWrite = endsMidWrite};
                const int replaced = Common::replaceFileText(watchedPath, text);
                const int writes = filling.writes;
                filling = {};
                watchedFile = 0;

                const std::string left = directory.read("b.ini");
                if (writes <= roomLastsFor) {
                    EXPECT_EQ(replaced, 0);
                    EXPECT_EQ(left, text);
                    break;
                }
                EXPECT_NE(replaced, 0);
                if (left != earlier) {
                    EXPECT_THAT(left.substr(0, 12), StartsWith("Incomplete="));
                }
            }
        }
    }
}
} // namespace

namespace {

std::atomic<int> brokenPipesTaken{0};

void countBrokenPipe(int /*signalNumber*/)
{
    brokenPipesTaken.fetch_add(1);
}

} // namespace

// A pipe whose reader has gone fails the write held back from signals, as the capture's write is, with EPIPE: the
// kernel's SIGPIPE for it is the write's own failure, which the caller reports, and must not end the process once the
// hold is over. One that another process sent is not the write's, and is delivered.
TEST(FileText, APipeWhoseReaderHasGoneFailsTheWriteWithoutASignalOfItsOwn)
{
    struct sigaction counting = {};
    counting.sa_handler = countBrokenPipe;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &counting, &before), 0);
    for (const bool sentBefore : {false, true}) {
        SCOPED_TRACE(sentBefore ? "a SIGPIPE sent before the write" : "no SIGPIPE before the write");
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        brokenPipesTaken = 0;
        int replaced = -1;
        {
            const Common::Synchronization::SignalsHeldBack held;
            if (sentBefore)
                ::kill(::getpid(), SIGPIPE);
            replaced = Common::replaceOpenedFileText("unused", ends[1], "; the new capture\n");
        }
        ::close(ends[1]);
        EXPECT_EQ(replaced, EPIPE);
        EXPECT_EQ(brokenPipesTaken, sentBefore ? 1 : 0)
            << "the write's own SIGPIPE, or another's, was lost or delivered";
    }
    ::sigaction(SIGPIPE, &before, nullptr);
}

namespace {

/// Makes the directories of a name, relative to `base`, that is as long as a path may be, and gives it.
std::string nameAtTheLengthLimit(const std::string& base, const std::string& fileName)
{
    constexpr std::size_t kDirectoryName = 200;
    std::string name;
    while (PATH_MAX - 1 - base.size() - name.size() > NAME_MAX) {
        name += std::string(kDirectoryName, 'd') + "/";
        std::filesystem::create_directory(base + name);
    }
    name += std::string(PATH_MAX - 1 - base.size() - name.size() - fileName.size(), 'f') + fileName;
    return base + name;
}

} // namespace

// A process that is killed while it writes the new text, at each write or change of size in turn, as a kill -9 or a
// power loss stops it: the name shows the earlier text or the new one, whole, and nothing is left beside it. Names at
// the length limits too, which leave no room for a longer name beside them.
TEST(FileText, AProcessKilledWhileItReplacesATextLeavesTheEarlierOneOrTheNewOneAndNothingBeside)
{
    const TemporaryDirectory directory;
    const std::string earlier = "; an earlier capture\n" + std::string(200, 'e') + "\n";
    const std::string text = "; the new capture\n" + std::string(300, 'n') + "\n";
    std::filesystem::create_directory(directory.path("long"));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"a short name", directory.path("a.ini")},
        {"a name as long as a directory takes", directory.path("long/" + std::string(NAME_MAX - 4, 'n') + ".ini")},
        {"a path as long as a name may be", nameAtTheLengthLimit(directory.path("long/"), ".ini")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string holder = std::filesystem::path(row.path).parent_path().string();
        bool isFinished = false;
        for (int call = 1; !isFinished && call < 20; ++call) {
            SCOPED_TRACE("killed before write " + std::to_string(call));
            {
                std::ofstream(row.path, std::ios::trunc) << earlier;
            }
            const std::vector<std::string> before = namesIn(holder);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                killedBeforeCall = call;
                ::_exit(Common::replaceFileText(row.path, text));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            isFinished = !WIFSIGNALED(status);
            if (isFinished) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(Testing::readFile(row.path), text);
            } else {
                EXPECT_EQ(WTERMSIG(status), SIGKILL);
                EXPECT_THAT(Testing::readFile(row.path), testing::AnyOf(earlier, text));
            }
            EXPECT_EQ(namesIn(holder), before);
        }
        EXPECT_TRUE(isFinished);
    }
}

/// What marks a new text named beside its target as this program's own.
constexpr char kWrittenBesideMark[] = "user.vxqdmscripting.beside";

// A kill between naming the whole new text beside the target and its rename leaves that file there: the next write of
// the target takes it away, and keeps one that a writer still holds.
TEST(FileText, ANewTextLeftBesideByAKillBeforeItsRenameGoesWithTheNextWrite)
{
    const TemporaryDirectory directory;
    const std::string path = directory.path("a.ini");
    {
        std::ofstream(path) << "; an earlier capture\n";
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        isKilledBeforeRename = true;
        ::_exit(Common::replaceFileText(path, "; the killed one\n"));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(namesIn(directory.path()).size(), 2U) << "the named text was not left beside";
    EXPECT_EQ(Testing::readFile(path), "; an earlier capture\n");

    EXPECT_EQ(Common::replaceFileText(path, "; the next one\n"), 0);
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"a.ini"});
    EXPECT_EQ(Testing::readFile(path), "; the next one\n");
    // The file in place carries no mark of one left beside.
    EXPECT_LT(::getxattr(path.c_str(), kWrittenBesideMark, nullptr, 0), 0);

    // One whose writer holds it, as another run that is about to put it in place, stays as it is; so does a file of
    // such a name that this program did not write there, as a user's own.
    const std::string held = directory.path(".a.ini.0.new");
    const std::string own = directory.path(".a.ini.1.new");
    {
        std::ofstream(held) << "; a run's own\n";
        std::ofstream(own) << "; a user's own\n";
    }
    ASSERT_EQ(::setxattr(held.c_str(), kWrittenBesideMark, "", 0, 0), 0);
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(Common::replaceFileText(path, "; beside a held one\n"), 0);
    ::close(holder);
    EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{".a.ini.0.new", ".a.ini.1.new", "a.ini"}));
    EXPECT_EQ(Testing::readFile(held), "; a run's own\n");
    EXPECT_EQ(Testing::readFile(own), "; a user's own\n");
    EXPECT_EQ(Testing::readFile(path), "; beside a held one\n");
}

// Standard error, shared with whoever started the run, may be a pipe or a socket whose reader has gone: the write
// fails with EPIPE, which the caller may report, and no SIGPIPE ends the process, whether or not signals are held back.
TEST(FileText, AWriteToASharedDescriptorWhoseReaderHasGoneFailsWithoutASignal)
{
    struct sigaction counting = {};
    counting.sa_handler = countBrokenPipe;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &counting, &before), 0);
    for (const bool isSocket : {false, true}) {
        for (const auto& [isHeld, isSent] : {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(std::string(isSocket ? "a socket" : "a pipe") + (isHeld ? ", signals held back" : "") +
                         (isSent ? ", a SIGPIPE that another process sends as it is written" : ""));
            const int writer = endWhoseReaderHasGone(isSocket);
            ASSERT_GE(writer, 0);
            brokenPipesTaken = 0;
            int written = -1;
            {
                std::optional<Common::Synchronization::SignalsHeldBack> held;
                if (isHeld)
                    held.emplace();
                struct stat status {};
                if (isSent && ::fstat(writer, &status) == 0)
                    sentBrokenPipeBeforeWriting = status.st_ino;
                written = Common::writeToShared(writer, "ERROR: (2866) Failure opening capture file\n");
                sentBrokenPipeBeforeWriting = 0;
                sigset_t mask;
                ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
                EXPECT_EQ(sigismember(&mask, SIGPIPE), isHeld ? 1 : 0) << "the mask was not put back";
            }
            ::close(writer);
            EXPECT_EQ(written, EPIPE);
            // Another's SIGPIPE arrives once the write is over, and only that one.
            EXPECT_EQ(brokenPipesTaken, isSent ? 1 : 0);
        }
    }
    ::sigaction(SIGPIPE, &before, nullptr);
}

// Where the file system makes no file without a name, or the rights do not let one be named, the new text is still
// written beside the earlier one, in a file that has a name from the start: never over the earlier text.
TEST(FileText, ANewTextThatCannotGoInAFileWithoutANameIsWrittenBesideInOneWithAName)
{
    const TemporaryDirectory directory;
    const std::string path = directory.path("a.ini");
    const std::string text = "; the new capture\n";
    for (const bool isNaming : {false, true}) {
        SCOPED_TRACE(isNaming ? "no file without a name may be named" : "no file without a name is made");
        {
            std::ofstream(path, std::ios::trunc) << "; an earlier capture\n";
        }
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        struct stat earlier {};
        ASSERT_EQ(::stat(path.c_str(), &earlier), 0);
        const std::vector<std::string> before = namesIn(directory.path());
        (isNaming ? isNamingRefused : isUnnamedRefused) = true;
        const int replaced = Common::replaceFileText(path, text);
        isNamingRefused = false;
        isUnnamedRefused = false;
        EXPECT_EQ(replaced, 0);
        EXPECT_EQ(Testing::readFile(path), text);
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_NE(now.st_ino, earlier.st_ino) << "written over the earlier text where it stood";
        EXPECT_EQ(now.st_mode, earlier.st_mode);
        EXPECT_EQ(namesIn(directory.path()), before);
    }
}

// Standard error that takes nothing for now, a pipe whose reader has yet to read, is waited for; a SIGPIPE that is sent
// meanwhile ends that wait as any other signal does, rather than wait for the room.
TEST(FileText, AWaitForRoomInASharedDescriptorIsOneThatSIGPIPEEnds)
{
    struct sigaction counting = {};
    counting.sa_handler = countBrokenPipe;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &counting, &before), 0);
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string full(1 << 16, 'f');
    while (::write(ends[1], full.data(), full.size()) > 0) {
    }
    struct stat status {};
    ASSERT_EQ(::fstat(ends[1], &status), 0);
    brokenPipesTaken = 0;
    writesBegun = 0;
    countedPipe = status.st_ino;
    int written = -1;
    std::thread writer(
        [&] { written = Common::writeToShared(ends[1], "ERROR: (2866) Failure opening capture file\n"); });
    while (writesBegun.load() == 0)
        std::this_thread::yield();
    ::pthread_kill(writer.native_handle(), SIGPIPE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (brokenPipesTaken.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(brokenPipesTaken.load(), 1) << "the signal waited for room";
    std::string drained(full.size(), '\0');
    while (::read(ends[0], drained.data(), drained.size()) > 0) {
    }
    writer.join();
    countedPipe = 0;
    EXPECT_EQ(written, 0);
    ::close(ends[0]);
    ::close(ends[1]);
    ::sigaction(SIGPIPE, &before, nullptr);
}
