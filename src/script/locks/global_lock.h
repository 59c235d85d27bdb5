#pragma once

#include "platform/platform.h"

#include <string>

namespace QDMCOMMON {

/// A machine-wide lock over a named semaphore. Whoever creates the name owns the lock, and removes the name to release
/// it. No call waits.
class GlobalLock {
public:
    explicit GlobalLock(std::string name) : m_name(std::move(name)) {}
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;

    /// Releases an open lock. One that is not open is left alone: its name may be another process's.
    ~GlobalLock();

    const std::string& getName() const { return m_name; }

    /// Fails when the name exists, or cannot be made. With `take`, the creator also holds the semaphore's one unit.
    [[nodiscard]] bool create(bool take);

    /// Why the last `create` failed: EEXIST where the name exists, that is, another holds the lock (or where it could
    /// not be kept for removal); another error where the name could not be made, as in a full /dev/shm or past a file
    /// size limit.
    Platform::Error creationError() const { return m_creationError; }

    /// Opens a semaphore that exists, without owning or holding it.
    [[nodiscard]] bool open();

    /// Takes the unit of an open lock. True when this object then holds it.
    [[nodiscard]] bool tryLock(bool takeOwnership);

    /// Whether anybody holds the unit of an open lock.
    [[nodiscard]] bool isLocked();
    void unlock(bool dropOwnership);

    /// Gives the unit back and closes the semaphore. The name stays, and so does its ownership.
    void close();

    /// Closes, and removes the name if this object owns it or `force` is set.
    void release(bool force);

private:
    bool isOpen() const { return m_semaphore != nullptr; }
    [[nodiscard]] bool own();
    void disown();

    std::string m_name;
    Platform::Semaphore m_semaphore = nullptr;
    bool m_owner = false;
    bool m_held = false;
    Platform::Error m_creationError = 0;
};

} // namespace QDMCOMMON
