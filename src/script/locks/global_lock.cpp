#include "script/locks/global_lock.h"

#include "script/locks/owned_names.h"

#include <cerrno>

namespace QDMCOMMON {

GlobalLock::~GlobalLock()
{
    if (isOpen())
        release(false);
}

bool GlobalLock::create(bool take)
{
    if (isOpen())
        return true;

    const OwnedNames::Update update;
    const auto created =
        Platform::current().openSemaphore(m_name.c_str(), Platform::SemaphoreMode::CreateExclusive, take ? 0 : 1);
    m_creationError = created.error;
    if (!created)
        return false;

    m_semaphore = created.value;
    m_held = take;
    if (own())
        return true;

    // A signal would leave this name behind, and with it a lock that nobody holds.
    release(true);
    m_creationError = EEXIST;
    return false;
}

bool GlobalLock::open()
{
    if (isOpen())
        return true;

    if (const auto opened = Platform::current().openSemaphore(m_name.c_str(), Platform::SemaphoreMode::OpenExisting, 0))
        m_semaphore = opened.value;
    return isOpen();
}

bool GlobalLock::tryLock(bool takeOwnership)
{
    if (!isOpen() || m_held)
        return m_held;

    const OwnedNames::Update update;
    m_held = Platform::current().tryWaitSemaphore(m_semaphore) == 0;
    if (m_held && takeOwnership && !own())
        unlock(false);
    return m_held;
}

bool GlobalLock::isLocked()
{
    if (!isOpen() || m_held)
        return m_held;

    const Platform::Error error = Platform::current().tryWaitSemaphore(m_semaphore);
    if (error == 0)
        Platform::current().postSemaphore(m_semaphore);
    return error == EAGAIN;
}

void GlobalLock::unlock(bool dropOwnership)
{
    if (m_held)
        Platform::current().postSemaphore(m_semaphore);
    m_held = false;
    if (dropOwnership)
        disown();
}

void GlobalLock::close()
{
    if (!isOpen())
        return;

    unlock(false);
    Platform::current().closeSemaphore(m_semaphore);
    m_semaphore = nullptr;
}

void GlobalLock::release(bool force)
{
    const OwnedNames::Update update;
    close();
    if (m_owner || force)
        Platform::current().unlinkSemaphore(m_name.c_str());
    disown();
}

bool GlobalLock::own()
{
    m_owner = m_owner || OwnedNames::add(m_name);
    return m_owner;
}

void GlobalLock::disown()
{
    const OwnedNames::Update update;
    if (m_owner)
        OwnedNames::remove(m_name);
    m_owner = false;
}

} // namespace QDMCOMMON
