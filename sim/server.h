#pragma once

#include "platform/linux_platform.h"
#include "sim/firmware/command_bus.h"
#include "sim/host/kernel.h"

#include <array>
#include <climits>
#include <mutex>
#include <optional>
#include <set>

namespace Core::SysMod {
struct RomVariableRequest;
}

namespace Sim {

/// The simulated side of the seam: one machine, with its host, its drivers and its firmware.
///
/// It touches nothing real but the source of random bytes and semaphores with names of its own. One lock guards the
/// whole machine, and no call waits while it holds that lock.
class Server : public Platform {
public:
    /// `machine` must be complete. Servers with the same `lockPrefix` share their named semaphores.
    Server(Machine machine, std::string lockPrefix);

    // Watching and steering it

    /// For looking and for changing, while no command is under way. The host shows a change only if this was called
    /// after its last look, so call it anew rather than keeping the reference.
    Machine& machine();

    std::vector<CommandRecord> commands(const CommandFilter& filter = {});
    void clearCommands();
    /// Whether `commands` can look back on the commands served from now on; `onCommand` hears of them either way.
    /// A long run that nobody inspects saves the memory of every command and its data.
    void keepCommands(bool keep);
    void inject(Injection injection);
    /// Lets the file system of the tool's files (its capture, its error file) give no more than `bytes` of new room
    /// ahead of a write, as a disk that is nearly full or a quota would: a reservation beyond it fails with ENOSPC.
    void limitFileRoom(std::uint64_t bytes);
    /// As a file system that cannot give room ahead of a write does.
    void refuseFileReservations();
    void clearInjections();

    /// The duration of every sleep so far, in microseconds.
    std::vector<std::uint64_t> sleeps();

    /// How often a driver has been asked to look for new disks.
    unsigned rescanCount();
    std::size_t openNodeCount();

    /// Both run under the lock, so they must not call the server. After a command, `onChange` comes first. It hears
    /// of every controller that may have changed since it was last called, other than by `machine`.
    std::function<void(Machine&, const std::set<const Adapter*>& touched)> onChange;
    std::function<void(const CommandRecord&)> onCommand;
    /// Hears of each time that the tool asks for room ahead of a write, as for its error file or its capture, once the
    /// room is given or refused. It runs outside the lock, and may call the server.
    std::function<void()> onFileReservation;

    /// Ends a run: takes away the semaphores that the machine says another process holds, and strikes from it those
    /// that the tool has removed.
    void releaseForeignSemaphores();

    /// Removes every semaphore that has been opened through this server.
    void removeSemaphores();

    /// What the health library hands on to the system ROM.
    int romRequest(int command, Core::SysMod::RomVariableRequest& request);

    // The seam

    unsigned effectiveUserId() override;
    Result<SystemName> systemName() override;
    Error randomBytes(std::span<std::uint8_t> bytes) override;
    /// Takes away the semaphores that the machine says another process holds, as the end of a run does.
    void exitImmediately(int status) override;

    std::time_t time() override;
    std::uint64_t processorMicroseconds() override { return m_linux.processorMicroseconds(); }
    void sleepMicroseconds(std::uint64_t duration) override;
    Result<pthread_t> startThread(void* (*body)(void*), void* argument) override;

    Result<Semaphore> openSemaphore(const char* name, SemaphoreMode mode, unsigned initialCount) override;
    Error waitSemaphore(Semaphore semaphore) override { return m_linux.waitSemaphore(semaphore); }
    Error tryWaitSemaphore(Semaphore semaphore) override { return m_linux.tryWaitSemaphore(semaphore); }
    Result<int> semaphoreCount(Semaphore semaphore) override { return m_linux.semaphoreCount(semaphore); }
    Error postSemaphore(Semaphore semaphore) override { return m_linux.postSemaphore(semaphore); }
    Error closeSemaphore(Semaphore semaphore) override { return m_linux.closeSemaphore(semaphore); }
    Error unlinkSemaphore(const char* name) override;

    Result<FileStatus> linkStatus(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    Result<std::string> readLink(const std::string& path) override;
    Result<std::string> realPath(const std::string& path) override;
    Result<std::vector<std::string>> listDirectory(const std::string& path) override;
    Error makeCharacterDevice(const std::string& path, DeviceNumber device) override;
    Error removeFile(const std::string& path) override;
    Result<std::string> readFile(const std::string& path) override;
    Error writeFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    /// On the machine's own file system, as the room that limitFileRoom leaves allows, where reservations are taken.
    Error reserveFileSpace(int fd, std::uint64_t bytes) override;

    Result<int> openNode(const std::string& path, NodeAccess access) override;
    void closeNode(int fd) override;
    Result<int> ioctl(int fd, std::uint32_t request, void* argument) override;
    Result<int> ioctlWithData(int fd, std::uint32_t request, void* record, std::size_t addressOffset,
                              std::span<std::uint8_t> data) override;

    Result<std::uint32_t> zcissDriverVersion(int fd) override;
    Result<ZcissPciInfo> zcissPciInfo(int fd) override;
    Result<ZcissLunInfo> zcissLunInfo(int fd) override;

    Error readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) override;
    Error copyMappedPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) override;

    Library openLibrary(const std::string& path) override;
    void* findSymbol(Library library, const char* name) override;
    void closeLibrary(Library) override {}

private:
    Error reserveFileSpaceUnderLock(int fd, std::uint64_t bytes);
    void noteCommand(const CommandRecord& command);
    void noteChange();

    LinuxPlatform m_linux;
    const std::string m_lockPrefix;
    const std::time_t m_realStart;

    std::mutex m_mutex;
    Machine m_machine;
    CommandBus m_bus;
    Kernel m_kernel;
    std::vector<std::uint64_t> m_sleeps;
    std::optional<std::uint64_t> m_fileRoom; ///< None: as much as the real file system has.
    bool m_reservesFileSpace = true;
    std::set<std::string> m_semaphoreNames;
    /// Made whole at construction, as a signal handler reads them on its way out.
    std::vector<std::array<char, 2 * NAME_MAX>> m_foreignSemaphores;
};

} // namespace Sim
