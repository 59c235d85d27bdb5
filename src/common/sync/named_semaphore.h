#pragma once

// Locks and signals between processes. A name gets a leading "/" when it lacks one. A semaphore is created on first
// use, with the count 0, and outlives the process until it is removed.

#include "common/non_copyable.h"
#include "platform/platform.h"

#include <string>
#include <sys/types.h>

namespace Common::Synchronization {

/// Tests by creating: after false, the semaphore exists. Also true for one that cannot be created.
bool semaphoreExists(const std::string& name);

/// Null on failure. The caller closes the handle.
Platform::Semaphore openSemaphore(const std::string& name);
Platform::Semaphore openSemaphore(const std::string& name, bool& existed);

void removeSemaphore(const std::string& name);

/// Removes the semaphore and tells whether it is gone.
bool destroySemaphore(const std::string& name);

void postSemaphore(const std::string& name);
void waitSemaphore(const std::string& name);
void waitOnHandle(Platform::Semaphore semaphore);

/// Discards earlier posts, then waits.
void waitForNextPost(const std::string& name);

/// The System V key of an existing file; -1 on failure.
key_t makeIpcKey(const std::string& path);

/// The key of the file whose path is $VOZARI_LOCK_FILES_DIR, as first seen, followed directly by `name`.
key_t makeLockFileIpcKey(const std::string& name);

/// A lock that belongs to whoever created its semaphore.
class Mutex : private NonCopyable {
public:
    explicit Mutex(std::string name) : m_name(std::move(name)) {}
    ~Mutex() { close(); }

    /// True when this object has created the semaphore, now or earlier.
    [[nodiscard]] bool open();

    /// Removes the semaphore if this object created it. False when it is somebody else's.
    bool close();

    /// Closes, then waits for a post on the name.
    void wait();

private:
    enum class State { Closed, Created, Existing };

    State m_state = State::Closed;
    std::string m_name;
};

} // namespace Common::Synchronization
