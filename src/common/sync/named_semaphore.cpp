#include "common/sync/named_semaphore.h"

#include <cerrno>
#include <cstdlib>
#include <sys/ipc.h>

namespace Common::Synchronization {
namespace {

using Mode = Platform::SemaphoreMode;

std::string systemName(const std::string& name)
{
    return name.starts_with('/') ? name : "/" + name;
}

Platform::Semaphore openHandle(const std::string& name, Mode mode)
{
    const auto opened = Platform::current().openSemaphore(systemName(name).c_str(), mode, 0);
    return opened ? opened.value : nullptr;
}

/// A handle for the length of one call.
class OpenSemaphore : private NonCopyable {
public:
    explicit OpenSemaphore(const std::string& name, Mode mode = Mode::CreateOrOpen) : m_handle(openHandle(name, mode))
    {}

    ~OpenSemaphore()
    {
        if (m_handle)
            Platform::current().closeSemaphore(m_handle);
    }

    Platform::Semaphore handle() const { return m_handle; }

private:
    Platform::Semaphore m_handle;
};

std::string lockFilesDirectory()
{
    const char* directory = std::getenv("VOZARI_LOCK_FILES_DIR");
    return directory ? directory : "";
}

} // namespace

bool semaphoreExists(const std::string& name)
{
    return OpenSemaphore(name, Mode::CreateExclusive).handle() == nullptr;
}

Platform::Semaphore openSemaphore(const std::string& name)
{
    return openHandle(name, Mode::CreateOrOpen);
}

Platform::Semaphore openSemaphore(const std::string& name, bool& existed)
{
    existed = semaphoreExists(name);
    return openSemaphore(name);
}

void removeSemaphore(const std::string& name)
{
    destroySemaphore(name);
}

bool destroySemaphore(const std::string& name)
{
    const Platform::Error error = Platform::current().unlinkSemaphore(systemName(name).c_str());
    return error == 0 || error == ENOENT;
}

void postSemaphore(const std::string& name)
{
    Platform::current().postSemaphore(OpenSemaphore(name).handle());
}

void waitSemaphore(const std::string& name)
{
    waitOnHandle(OpenSemaphore(name).handle());
}

void waitOnHandle(Platform::Semaphore semaphore)
{
    Platform::current().waitSemaphore(semaphore);
}

void waitForNextPost(const std::string& name)
{
    const OpenSemaphore semaphore(name);
    while (Platform::current().tryWaitSemaphore(semaphore.handle()) == 0) {
    }
    waitOnHandle(semaphore.handle());
}

key_t makeIpcKey(const std::string& path)
{
    return ftok(path.c_str(), 0);
}

key_t makeLockFileIpcKey(const std::string& name)
{
    static const std::string directory = lockFilesDirectory();
    return makeIpcKey(directory + name);
}

bool Mutex::open()
{
    if (m_state != State::Created)
        m_state = semaphoreExists(m_name) ? State::Existing : State::Created;
    return m_state == State::Created;
}

bool Mutex::close()
{
    if (m_state == State::Created) {
        removeSemaphore(m_name);
        m_state = State::Closed;
    }
    return m_state == State::Closed;
}

void Mutex::wait()
{
    close();
    waitSemaphore(m_name);
}

} // namespace Common::Synchronization
