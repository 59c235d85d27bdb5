#include "platform/linux_platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr char kPhysicalMemoryNode[] = "/dev/mem";
constexpr mode_t kSemaphorePermissions = 0644;

#ifdef MAP_32BIT
constexpr int kMapLow = MAP_32BIT;
constexpr std::uintptr_t kLowAddressHint = 0;
#else
constexpr int kMapLow = 0;
constexpr std::uintptr_t kLowAddressHint = 0x40000000;
#endif

Platform::Error errorOf(long returned)
{
    return returned < 0 ? errno : 0;
}

class File {
public:
    File(const char* path, int flags) : m_fd(::open(path, flags | O_CLOEXEC)) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    explicit operator bool() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    Platform::Error close() { return m_fd < 0 ? 0 : errorOf(::close(std::exchange(m_fd, -1))); }

private:
    int m_fd;
};

class Mapping {
public:
    Mapping(void* address, std::size_t size) : m_address(address), m_size(size) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping()
    {
        if (*this)
            ::munmap(m_address, m_size);
    }

    explicit operator bool() const { return m_address != MAP_FAILED; }
    std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(m_address); }

private:
    void* m_address;
    std::size_t m_size;
};

Platform::FileType fileType(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return Platform::FileType::Regular;
    case S_IFDIR:
        return Platform::FileType::Directory;
    case S_IFLNK:
        return Platform::FileType::SymbolicLink;
    case S_IFCHR:
        return Platform::FileType::CharacterDevice;
    case S_IFBLK:
        return Platform::FileType::BlockDevice;
    default:
        return Platform::FileType::Other;
    }
}

Platform::Error onSemaphore(int (*call)(sem_t*), Platform::Semaphore semaphore)
{
    return semaphore ? errorOf(call(static_cast<sem_t*>(semaphore))) : EINVAL;
}

} // namespace

unsigned LinuxPlatform::effectiveUserId()
{
    return ::geteuid();
}

Platform::Result<Platform::SystemName> LinuxPlatform::systemName()
{
    utsname name{};
    if (::uname(&name) < 0)
        return {.error = errno};
    return {{name.sysname, name.nodename, name.release}};
}

Platform::Error LinuxPlatform::randomBytes(std::span<std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(::getrandom(bytes.data(), bytes.size(), 0));
        if (count < 0)
            return errno;
        bytes = bytes.subspan(count);
    }
    return 0;
}

void LinuxPlatform::exitImmediately(int status)
{
    ::_exit(status);
}

std::time_t LinuxPlatform::time()
{
    return std::time(nullptr);
}

std::uint64_t LinuxPlatform::processorMicroseconds()
{
    static_assert(CLOCKS_PER_SEC == 1'000'000);
    return std::clock();
}

void LinuxPlatform::sleepMicroseconds(std::uint64_t duration)
{
    timespec left{static_cast<std::time_t>(duration / 1'000'000), static_cast<long>(duration % 1'000'000 * 1000)};
    TEMP_FAILURE_RETRY(::nanosleep(&left, &left));
}

Platform::Result<pthread_t> LinuxPlatform::startThread(void* (*body)(void*), void* argument)
{
    pthread_t thread{};
    const int error = pthread_create(&thread, nullptr, body, argument);
    return {thread, error};
}

Platform::Result<Platform::Semaphore> LinuxPlatform::openSemaphore(const char* name, SemaphoreMode mode,
                                                                   unsigned initialCount)
{
    const int flags = mode == SemaphoreMode::CreateExclusive ? O_CREAT | O_EXCL
                      : mode == SemaphoreMode::CreateOrOpen  ? O_CREAT
                                                             : 0;
    // A creation whose write of the semaphore is cut short, as by a file size limit, fails without setting errno: an
    // errno left from before must not pass it for a success.
    errno = 0;
    sem_t* semaphore = ::sem_open(name, flags, kSemaphorePermissions, initialCount);
    if (semaphore == SEM_FAILED)
        return {.error = errno != 0 ? errno : EIO};
    return {semaphore};
}

Platform::Error LinuxPlatform::waitSemaphore(Semaphore semaphore)
{
    return onSemaphore(::sem_wait, semaphore);
}

Platform::Error LinuxPlatform::tryWaitSemaphore(Semaphore semaphore)
{
    return onSemaphore(::sem_trywait, semaphore);
}

Platform::Result<int> LinuxPlatform::semaphoreCount(Semaphore semaphore)
{
    Result<int> count;
    count.error = semaphore ? errorOf(::sem_getvalue(static_cast<sem_t*>(semaphore), &count.value)) : EINVAL;
    return count;
}

Platform::Error LinuxPlatform::postSemaphore(Semaphore semaphore)
{
    return onSemaphore(::sem_post, semaphore);
}

Platform::Error LinuxPlatform::closeSemaphore(Semaphore semaphore)
{
    return onSemaphore(::sem_close, semaphore);
}

Platform::Error LinuxPlatform::unlinkSemaphore(const char* name)
{
    return errorOf(::sem_unlink(name));
}

Platform::Result<Platform::FileStatus> LinuxPlatform::linkStatus(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) < 0)
        return {.error = errno};
    const DeviceNumber device{major(status.st_rdev), minor(status.st_rdev)};
    return {{fileType(status.st_mode), static_cast<std::uint64_t>(status.st_size), device}};
}

bool LinuxPlatform::pathExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

Platform::Result<std::string> LinuxPlatform::readLink(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0)
        return {.error = errno};
    return {std::string(target, length)};
}

Platform::Result<std::string> LinuxPlatform::realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return {.error = errno};
    return {resolved};
}

Platform::Result<std::vector<std::string>> LinuxPlatform::listDirectory(const std::string& path)
{
    const auto closer = [](DIR* open) { ::closedir(open); };
    const std::unique_ptr<DIR, decltype(closer)> directory(::opendir(path.c_str()));
    if (!directory)
        return {.error = errno};

    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return {std::move(names)};
}

Platform::Error LinuxPlatform::makeCharacterDevice(const std::string& path, DeviceNumber device)
{
    return errorOf(::mknod(path.c_str(), S_IFCHR, makedev(device.majorNumber, device.minorNumber)));
}

Platform::Error LinuxPlatform::removeFile(const std::string& path)
{
    return errorOf(::unlink(path.c_str()));
}

Platform::Result<std::string> LinuxPlatform::readFile(const std::string& path)
{
    const File file(path.c_str(), O_RDONLY);
    if (!file)
        return {.error = errno};

    std::string content;
    char piece[4096];
    while (const ssize_t count = TEMP_FAILURE_RETRY(::read(file.fd(), piece, sizeof piece))) {
        if (count < 0)
            return {.error = errno};
        content.append(piece, count);
    }
    return {std::move(content)};
}

Platform::Error LinuxPlatform::writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    File file(path.c_str(), O_WRONLY | O_DSYNC);
    if (!file)
        return errno;
    const ssize_t count = TEMP_FAILURE_RETRY(::write(file.fd(), bytes.data(), bytes.size()));
    if (count < 0)
        return errno;
    return static_cast<std::size_t>(count) == bytes.size() ? file.close() : EIO;
}

Platform::Error LinuxPlatform::reserveFileSpace(int fd, std::uint64_t bytes)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return errno;
    if (bytes == 0)
        return 0;
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return EFBIG;
    if (TEMP_FAILURE_RETRY(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes))) == 0)
        return 0;
    const Error error = errno;
    // A file system that ran out part of the way gives back what it did allocate past the end.
    static_cast<void>(TEMP_FAILURE_RETRY(::ftruncate(fd, status.st_size)));
    return error;
}

Platform::Result<int> LinuxPlatform::openNode(const std::string& path, NodeAccess access)
{
    const int fd = ::open(path.c_str(), O_CLOEXEC | (access == NodeAccess::ReadWrite ? O_RDWR : O_RDONLY | O_NONBLOCK));
    return {fd, errorOf(fd)};
}

void LinuxPlatform::closeNode(int fd)
{
    ::close(fd);
}

Platform::Result<int> LinuxPlatform::ioctl(int fd, std::uint32_t request, void* argument)
{
    const int returned = ::ioctl(fd, request, argument);
    return {returned, errorOf(returned)};
}

Platform::Result<int> LinuxPlatform::ioctlWithData(int fd, std::uint32_t request, void* record,
                                                   std::size_t addressOffset, std::span<std::uint8_t> data)
{
    if (data.empty())
        return ioctl(fd, request, record);

    // The caller's buffer may lie anywhere, so the data takes a detour through memory below 4 GiB.
    const Mapping bounce(::mmap(reinterpret_cast<void*>(kLowAddressHint), // NOLINT(performance-no-int-to-ptr)
                                data.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kMapLow, -1, 0),
                         data.size());
    if (!bounce)
        return {.error = errno};
    const std::uint64_t start = reinterpret_cast<std::uintptr_t>(bounce.bytes());
    if (start + data.size() > UINT32_MAX)
        return {.error = ENOMEM};

    const auto address = static_cast<std::uint32_t>(start);
    std::memcpy(static_cast<std::uint8_t*>(record) + addressOffset, &address, sizeof address);
    std::copy(data.begin(), data.end(), bounce.bytes());
    const Result<int> result = ioctl(fd, request, record);
    std::copy_n(bounce.bytes(), data.size(), data.begin());
    return result;
}

Platform::Result<std::uint32_t> LinuxPlatform::zcissDriverVersion(int)
{
    return {.error = ENOTTY};
}

Platform::Result<Platform::ZcissPciInfo> LinuxPlatform::zcissPciInfo(int)
{
    return {.error = ENOTTY};
}

Platform::Result<Platform::ZcissLunInfo> LinuxPlatform::zcissLunInfo(int)
{
    return {.error = ENOTTY};
}

Platform::Error LinuxPlatform::readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes)
{
    const File memory(kPhysicalMemoryNode, O_RDONLY);
    if (!memory)
        return errno;
    const ssize_t count = TEMP_FAILURE_RETRY(::pread64(memory.fd(), bytes.data(), bytes.size(), address));
    if (count < 0)
        return errno;
    return static_cast<std::size_t>(count) == bytes.size() ? 0 : EIO;
}

Platform::Error LinuxPlatform::copyMappedPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes)
{
    const File memory(kPhysicalMemoryNode, O_RDONLY);
    if (!memory)
        return errno;
    const std::size_t lead = address % ::sysconf(_SC_PAGESIZE);
    const std::size_t size = lead + bytes.size();
    if (address - lead > static_cast<std::uint64_t>(std::numeric_limits<off64_t>::max()))
        return EINVAL;
    const Mapping pages(
        ::mmap64(nullptr, size, PROT_READ, MAP_SHARED, memory.fd(), static_cast<off64_t>(address - lead)), size);
    if (!pages)
        return errno;
    std::copy_n(pages.bytes() + lead, bytes.size(), bytes.begin());
    return 0;
}

Platform::Library LinuxPlatform::openLibrary(const std::string& path)
{
    return ::dlopen(path.c_str(), RTLD_NOW);
}

void* LinuxPlatform::findSymbol(Library library, const char* name)
{
    return ::dlsym(library, name);
}

void LinuxPlatform::closeLibrary(Library library)
{
    ::dlclose(library);
}
