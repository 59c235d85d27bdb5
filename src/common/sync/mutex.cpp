#include "common/sync/mutex.h"

namespace Common::Synchronization {

void RecursiveProcessMutex::lock()
{
    if (m_owner != std::this_thread::get_id()) {
        m_mutex.lock();
        m_owner = std::this_thread::get_id();
    }
    ++m_depth;
}

void RecursiveProcessMutex::unlock()
{
    if (m_owner != std::this_thread::get_id() || --m_depth > 0)
        return;

    m_owner = std::thread::id();
    m_mutex.unlock();
}

} // namespace Common::Synchronization
