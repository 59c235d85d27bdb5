#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>
#include <span>
#include <string>
#include <vector>

/// The seam to the operating system: every call whose answer depends on the machine goes through it.
///
/// Calls keep the meaning of their POSIX namesakes, but hand back the error number instead of setting errno. A side
/// must allow calls from several threads.
class Platform {
public:
    /// The side in use: Linux, unless another has been installed. Safe in a signal handler and during exit.
    static Platform& current();

    /// Makes `side` current (null: Linux again) and returns the one installed before. The caller keeps it alive.
    static Platform* install(Platform* side);

    /// 0, or the error number of a failed call.
    using Error = int;

    /// What a call produced. `value` means something only when the call succeeded.
    template <typename T>
    struct [[nodiscard]] Result {
        T value{};
        Error error = 0;

        static Result failure(Error number) { return {T{}, number}; }
        explicit operator bool() const { return error == 0; }
    };

    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    // The process and its host

    struct SystemName {
        std::string system;
        std::string node;
        std::string release;
    };

    virtual unsigned effectiveUserId() = 0;
    virtual Result<SystemName> systemName() = 0;

    /// Fills `bytes` from a source fit for keys.
    [[nodiscard]] virtual Error randomBytes(std::span<std::uint8_t> bytes) = 0;

    /// Ends the process without running exit handlers; never returns. Safe in a signal handler.
    virtual void exitImmediately(int status) = 0;

    // Time

    virtual std::time_t time() = 0;

    /// Processor time that the process has used.
    virtual std::uint64_t processorMicroseconds() = 0;
    virtual void sleepMicroseconds(std::uint64_t duration) = 0;

    // Threads

    /// Runs `body` (`argument`) on a new thread that must be joined or detached.
    virtual Result<pthread_t> startThread(void* (*body)(void*), void* argument) = 0;

    // Named semaphores. All but opening are safe in a signal handler.

    /// Null stands for a semaphore that is not open; calls on it fail with EINVAL.
    using Semaphore = void*;
    enum class SemaphoreMode { CreateExclusive, CreateOrOpen, OpenExisting };

    /// A semaphore that this call creates has the permissions 0644 and starts at `initialCount`.
    virtual Result<Semaphore> openSemaphore(const char* name, SemaphoreMode mode, unsigned initialCount) = 0;
    virtual Error waitSemaphore(Semaphore semaphore) = 0;

    /// EAGAIN when the count is 0.
    [[nodiscard]] virtual Error tryWaitSemaphore(Semaphore semaphore) = 0;
    virtual Result<int> semaphoreCount(Semaphore semaphore) = 0;
    virtual Error postSemaphore(Semaphore semaphore) = 0;
    virtual Error closeSemaphore(Semaphore semaphore) = 0;
    virtual Error unlinkSemaphore(const char* name) = 0;

    // Paths and the machine's own files (sysfs, procfs, mount tables, UEFI variables)

    enum class FileType { Other, Regular, Directory, SymbolicLink, CharacterDevice, BlockDevice };

    struct DeviceNumber {
        unsigned majorNumber = 0;
        unsigned minorNumber = 0;
    };

    struct FileStatus {
        FileType type = FileType::Other;
        std::uint64_t size = 0;
        DeviceNumber device;
    };

    /// Describes a symbolic link itself, not its target.
    virtual Result<FileStatus> linkStatus(const std::string& path) = 0;

    /// Follows symbolic links.
    virtual bool pathExists(const std::string& path) = 0;
    virtual Result<std::string> readLink(const std::string& path) = 0;
    virtual Result<std::string> realPath(const std::string& path) = 0;

    /// The names in a directory, without "." and "..", in the file system's own order.
    virtual Result<std::vector<std::string>> listDirectory(const std::string& path) = 0;

    /// The new node has no permission bits.
    [[nodiscard]] virtual Error makeCharacterDevice(const std::string& path, DeviceNumber device) = 0;
    [[nodiscard]] virtual Error removeFile(const std::string& path) = 0;

    /// Reads up to the end of the file, whatever size its status claims.
    virtual Result<std::string> readFile(const std::string& path) = 0;

    /// Hands `bytes` to an existing file in one synchronous write, as sysfs and efivarfs require. Never creates it.
    [[nodiscard]] virtual Error writeFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;

    /// Gives an open regular file room on its file system for its first `bytes`, so that writing them cannot run out
    /// of space or quota. Its size and text stay as they were, also where that fails (EOPNOTSUPP where the file system
    /// cannot give room ahead of a write).
    [[nodiscard]] virtual Error reserveFileSpace(int fd, std::uint64_t bytes) = 0;

    // Device nodes

    enum class NodeAccess { ReadWrite, ReadOnlyNonBlocking };

    /// Yields a file descriptor.
    virtual Result<int> openNode(const std::string& path, NodeAccess access) = 0;
    virtual void closeNode(int fd) = 0;

    /// Yields what the driver returned, 0 or more. `argument` is null for a request that takes none.
    virtual Result<int> ioctl(int fd, std::uint32_t request, void* argument) = 0;

    /// An ioctl whose record has only four bytes, at `addressOffset`, for the address of its data. The caller leaves
    /// them 0; the side lets the driver reach `data` (which may be empty), for reading and writing.
    virtual Result<int> ioctlWithData(int fd, std::uint32_t request, void* record, std::size_t addressOffset,
                                      std::span<std::uint8_t> data) = 0;

    // Queries of the zciss driver. Their request numbers and records are not published, so Linux answers ENOTTY.

    struct ZcissPciInfo {
        std::uint16_t domain = 0;
        std::uint8_t bus = 0;
        std::uint8_t deviceAndFunction = 0; ///< The device in bits 3-7, the function in bits 0-2.
    };

    struct ZcissLunInfo {
        unsigned openCount = 0; ///< Includes the open of the caller.
    };

    /// Major version from bit 16 up, minor in bits 8-15, revision in bits 0-7.
    virtual Result<std::uint32_t> zcissDriverVersion(int fd) = 0;
    virtual Result<ZcissPciInfo> zcissPciInfo(int fd) = 0;
    virtual Result<ZcissLunInfo> zcissLunInfo(int fd) = 0;

    // Physical memory: two ways to fill all of `bytes` from /dev/mem.

    [[nodiscard]] virtual Error readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) = 0;
    [[nodiscard]] virtual Error copyMappedPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) = 0;

    // Shared libraries

    using Library = void*;

    /// Binds every symbol at once. Null on failure.
    virtual Library openLibrary(const std::string& path) = 0;

    /// Null when the library lacks the symbol.
    virtual void* findSymbol(Library library, const char* name) = 0;
    virtual void closeLibrary(Library library) = 0;
};

/// Installs a side for the lifetime of this object.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& side) : m_previous(Platform::install(&side)) {}
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;
    ~ScopedPlatform() { Platform::install(m_previous); }

private:
    Platform* m_previous;
};
