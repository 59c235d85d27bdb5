#include "sim/server.h"

#include "common/sync/signals_held_back.h"
#include "sim/drivers/ioctl_call.h"
#include "sim/host/health_library.h"
#include "sim/host/system_rom.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

#include <sys/stat.h>

namespace Sim {
namespace {

using Lock = std::scoped_lock<std::mutex>;
using LastLink = FileTree::LastLink;

/// A change to the machine and its writing back happen whole or not at all, as on a real device.
using Common::Synchronization::SignalsHeldBack;

constexpr std::uint32_t kCissDriverVersion = 0x010000;
constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;

/// Allocates nothing, as a signal handler may be asking. A name that is cut short is still too long for the system.
std::array<char, 2 * NAME_MAX> semaphoreName(const std::string& prefix, const char* name)
{
    std::array<char, 2 * NAME_MAX> full{'/'};
    const std::size_t start = 1 + prefix.copy(full.data() + 1, NAME_MAX / 2);
    std::string_view(name).substr(*name == '/' ? 1 : 0).copy(full.data() + start, NAME_MAX);
    return full;
}

} // namespace

Server::Server(Machine machine, std::string lockPrefix)
    : m_lockPrefix(std::move(lockPrefix)), m_realStart(m_linux.time()), m_machine(std::move(machine)),
      m_bus(m_machine, [this](const CommandRecord& command) { noteCommand(command); }), m_kernel(m_machine)
{
    for (const std::string& name : m_machine.state<HostSettings>().semaphores) {
        m_semaphoreNames.insert(name);
        m_foreignSemaphores.push_back(semaphoreName(m_lockPrefix, name.c_str()));
        m_linux.closeSemaphore(
            m_linux.openSemaphore(m_foreignSemaphores.back().data(), SemaphoreMode::CreateOrOpen, 0).value);
    }
}

// Watching and steering it

Machine& Server::machine()
{
    const Lock lock(m_mutex);
    m_kernel.noteChange();
    return m_machine;
}

std::vector<CommandRecord> Server::commands(const CommandFilter& filter)
{
    const Lock lock(m_mutex);
    std::vector<CommandRecord> matching;
    std::copy_if(m_bus.log().begin(), m_bus.log().end(), std::back_inserter(matching),
                 [&](const CommandRecord& command) { return filter.matches(command); });
    return matching;
}

void Server::clearCommands()
{
    const Lock lock(m_mutex);
    m_bus.log().clear();
}

void Server::keepCommands(bool keep)
{
    const Lock lock(m_mutex);
    m_bus.keepLog(keep);
}

void Server::inject(Injection injection)
{
    const Lock lock(m_mutex);
    m_bus.inject(std::move(injection));
}

void Server::clearInjections()
{
    const Lock lock(m_mutex);
    m_bus.clearInjections();
}

std::vector<std::uint64_t> Server::sleeps()
{
    const Lock lock(m_mutex);
    return m_sleeps;
}

unsigned Server::rescanCount()
{
    const Lock lock(m_mutex);
    return m_kernel.rescanCount();
}

std::size_t Server::openNodeCount()
{
    const Lock lock(m_mutex);
    return m_kernel.openNodeCount();
}

void Server::noteCommand(const CommandRecord& command)
{
    if (command.changesDevice)
        noteChange();
    if (onCommand)
        onCommand(command);
}

void Server::noteChange()
{
    m_kernel.noteChange();
    const std::set<const Adapter*> touched = m_kernel.takeTouched();
    if (onChange)
        onChange(m_machine, touched);
}

// The process, time and semaphores

unsigned Server::effectiveUserId()
{
    const Lock lock(m_mutex);
    return m_machine.state<HostSettings>().userId;
}

Platform::Result<Platform::SystemName> Server::systemName()
{
    return {{"Linux", "simulated", "6.1.0"}};
}

Platform::Error Server::randomBytes(std::span<std::uint8_t> bytes)
{
    {
        const Lock lock(m_mutex);
        if (m_machine.state<HostSettings>().randomSourceFails)
            return EIO;
    }
    return m_linux.randomBytes(bytes);
}

std::time_t Server::time()
{
    const Lock lock(m_mutex);
    const std::time_t start = m_machine.state<HostSettings>().time.value_or(m_realStart);
    return start + static_cast<std::time_t>(m_machine.elapsedMicroseconds / kMicrosecondsPerSecond);
}

void Server::sleepMicroseconds(std::uint64_t duration)
{
    {
        const Lock lock(m_mutex);
        m_machine.elapsedMicroseconds += duration;
        m_sleeps.push_back(duration);
    }
    // A thread that polls must let the others get on.
    std::this_thread::yield();
}

Platform::Result<pthread_t> Server::startThread(void* (*body)(void*), void* argument)
{
    {
        const Lock lock(m_mutex);
        if (m_machine.state<HostSettings>().threadsRefused)
            return Result<pthread_t>::failure(EAGAIN);
    }
    return m_linux.startThread(body, argument);
}

Platform::Result<Platform::Semaphore> Server::openSemaphore(const char* name, SemaphoreMode mode, unsigned initialCount)
{
    const Lock lock(m_mutex);
    m_semaphoreNames.insert(name);
    return m_linux.openSemaphore(semaphoreName(m_lockPrefix, name).data(), mode, initialCount);
}

void Server::exitImmediately(int status)
{
    // A run that a signal ends does not reach releaseForeignSemaphores. What stands for another process's lock must
    // go all the same, or it would outlast its name in the machine file and refuse every later run.
    for (const auto& name : m_foreignSemaphores)
        m_linux.unlinkSemaphore(name.data());
    m_linux.exitImmediately(status);
}

Platform::Error Server::unlinkSemaphore(const char* name)
{
    return m_linux.unlinkSemaphore(semaphoreName(m_lockPrefix, name).data());
}

void Server::releaseForeignSemaphores()
{
    const Lock lock(m_mutex);
    std::erase_if(m_machine.state<HostSettings>().semaphores,
                  [this](const std::string& name) { return unlinkSemaphore(name.c_str()) == ENOENT; });
}

void Server::removeSemaphores()
{
    const Lock lock(m_mutex);
    for (const std::string& name : std::exchange(m_semaphoreNames, {}))
        unlinkSemaphore(name.c_str());
}

// Paths and files

Platform::Result<Platform::FileStatus> Server::linkStatus(const std::string& path)
{
    const Lock lock(m_mutex);
    const auto entry = m_kernel.files().find(path, LastLink::Keep);
    if (!entry)
        return {.error = entry.error};
    return {{entry.value->type, entry.value->text.size(), entry.value->device}};
}

bool Server::pathExists(const std::string& path)
{
    return static_cast<bool>(realPath(path));
}

Platform::Result<std::string> Server::readLink(const std::string& path)
{
    const Lock lock(m_mutex);
    const auto entry = m_kernel.files().find(path, LastLink::Keep);
    if (!entry || entry.value->type != FileType::SymbolicLink)
        return {.error = entry ? EINVAL : entry.error};
    return {entry.value->text};
}

Platform::Result<std::string> Server::realPath(const std::string& path)
{
    const Lock lock(m_mutex);
    return m_kernel.files().resolve(path, LastLink::Follow);
}

Platform::Result<std::vector<std::string>> Server::listDirectory(const std::string& path)
{
    const Lock lock(m_mutex);
    const auto entry = m_kernel.files().find(path);
    if (!entry || entry.value->type != FileType::Directory)
        return {.error = entry ? ENOTDIR : entry.error};
    return {entry.value->names};
}

Platform::Result<std::string> Server::readFile(const std::string& path)
{
    const Lock lock(m_mutex);
    const auto entry = m_kernel.files().find(path);
    if (!entry || entry.value->type != FileType::Regular)
        return {.error = entry ? EISDIR : entry.error};
    return {entry.value->text};
}

Platform::Error Server::writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const SignalsHeldBack untilSaved; // Released after the lock.
    const Lock lock(m_mutex);
    const auto resolved = m_kernel.files().resolve(path, LastLink::Follow);
    if (!resolved)
        return resolved.error;
    if (resolved.value.ends_with("/rescan")) {
        m_kernel.noteRescan();
        return 0;
    }

    HostSettings& settings = m_machine.state<HostSettings>();
    const std::optional<std::string> variable = uefiVariableAt(settings, resolved.value);
    if (!variable)
        return EACCES;
    const Error error = writeUefiVariable(settings, *variable, bytes);
    noteChange();
    return error;
}

void Server::limitFileRoom(std::uint64_t bytes)
{
    const Lock lock(m_mutex);
    m_fileRoom = bytes;
}

void Server::refuseFileReservations()
{
    const Lock lock(m_mutex);
    m_reservesFileSpace = false;
}

Platform::Error Server::reserveFileSpace(int fd, std::uint64_t bytes)
{
    const Platform::Error error = reserveFileSpaceUnderLock(fd, bytes);
    if (onFileReservation)
        onFileReservation();
    return error;
}

Platform::Error Server::reserveFileSpaceUnderLock(int fd, std::uint64_t bytes)
{
    const Lock lock(m_mutex);
    if (!m_reservesFileSpace)
        return EOPNOTSUPP;
    struct stat status {};
    if (m_fileRoom && ::fstat(fd, &status) == 0) {
        const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
        const std::uint64_t growth = bytes > size ? bytes - size : 0;
        if (growth > *m_fileRoom)
            return ENOSPC;
        *m_fileRoom -= growth;
    }
    return m_linux.reserveFileSpace(fd, bytes);
}

Platform::Error Server::makeCharacterDevice(const std::string& path, DeviceNumber device)
{
    const Lock lock(m_mutex);
    return m_kernel.makeCharacterDevice(path, device);
}

Platform::Error Server::removeFile(const std::string& path)
{
    const SignalsHeldBack untilSaved; // Released after the lock.
    const Lock lock(m_mutex);
    HostSettings& settings = m_machine.state<HostSettings>();
    const std::optional<std::string> variable = uefiVariableAt(settings, path);
    if (!settings.uefi || !variable)
        return m_kernel.removeCharacterDevice(path);
    settings.uefiVariables.erase(*variable);
    noteChange();
    return 0;
}

// Device nodes

Platform::Result<int> Server::openNode(const std::string& path, NodeAccess)
{
    const Lock lock(m_mutex);
    return m_kernel.open(path);
}

void Server::closeNode(int fd)
{
    const Lock lock(m_mutex);
    m_kernel.close(fd);
}

Platform::Result<int> Server::ioctl(int fd, std::uint32_t request, void* argument)
{
    return ioctlWithData(fd, request, argument, 0, {});
}

Platform::Result<int> Server::ioctlWithData(int fd, std::uint32_t request, void* record, std::size_t,
                                            std::span<std::uint8_t> data)
{
    const SignalsHeldBack untilSaved; // Released after the lock.
    const Lock lock(m_mutex);
    m_bus.beginIoctl(request);
    return m_kernel.ioctl(fd, {m_machine, m_bus, request, record, data});
}

Platform::Result<std::uint32_t> Server::zcissDriverVersion(int fd)
{
    const Lock lock(m_mutex);
    return {kCissDriverVersion, m_kernel.cissUnitOf(fd).error};
}

Platform::Result<Platform::ZcissPciInfo> Server::zcissPciInfo(int fd)
{
    const SignalsHeldBack untilLogged; // Released after the lock.
    const Lock lock(m_mutex);
    const auto unit = m_kernel.cissUnitOf(fd);
    if (!unit)
        return {.error = unit.error};
    m_bus.beginIoctl(0);
    return zcissPciQuery(m_bus, unit.value);
}

Platform::Result<Platform::ZcissLunInfo> Server::zcissLunInfo(int fd)
{
    const SignalsHeldBack untilLogged; // Released after the lock.
    const Lock lock(m_mutex);
    const auto unit = m_kernel.cissUnitOf(fd);
    if (!unit || !unit.value.volume)
        return {.error = unit ? ENXIO : unit.error};
    m_bus.beginIoctl(0);
    return zcissLunQuery(m_bus, unit.value);
}

// The system ROM

Platform::Error Server::readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes)
{
    const Lock lock(m_mutex);
    const auto node = m_kernel.files().find("/dev/mem");
    return node ? readHostMemory(m_machine.state<HostSettings>(), address, bytes) : node.error;
}

Platform::Error Server::copyMappedPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes)
{
    return readPhysicalMemory(address, bytes);
}

Platform::Library Server::openLibrary(const std::string& path)
{
    return path == Core::SysMod::kHealthLibraryPath && pathExists(path) ? this : nullptr;
}

void* Server::findSymbol(Library, const char* name)
{
    const Lock lock(m_mutex);
    return findHealthLibraryEntry(m_machine.state<HostSettings>().healthLibrary, name);
}

int Server::romRequest(int command, Core::SysMod::RomVariableRequest& request)
{
    const SignalsHeldBack untilSaved; // Released after the lock.
    const Lock lock(m_mutex);
    const int answer = serveRomRequest(m_machine.state<HostSettings>(), command, request);
    if (command == Core::SysMod::kWriteRomVariable)
        noteChange();
    return answer;
}

} // namespace Sim
