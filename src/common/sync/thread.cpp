#include "common/sync/thread.h"

#include "common/sync/signals_held_back.h"
#include "platform/platform.h"

namespace Common::Synchronization {
namespace {

void* threadMain(void* threadable)
{
    Threadable& work = *static_cast<Threadable*>(threadable);
    work();
    work.onExit();
    return nullptr;
}

} // namespace

bool Thread::start(Threadable& work)
{
    detach();
    // A signal that asks the process to end is the starting thread's to take, where the steps that hold signals back
    // run: one that a worker took would end the run in the middle of such a step. The worker keeps the hold for its
    // life; a fault of its own still reaches the handler.
    const SignalsHeldBack forTheWorker;
    if (const auto started = Platform::current().startThread(threadMain, &work))
        m_thread = started.value;
    return isAttached();
}

bool Thread::spawn(Threadable& work)
{
    return Thread(work).isAttached();
}

void Thread::join()
{
    if (m_thread)
        pthread_join(*m_thread, nullptr);
    m_thread.reset();
}

void Thread::detach()
{
    if (m_thread)
        pthread_detach(*m_thread);
    m_thread.reset();
}

bool Thread::operator==(const Thread& other) const
{
    return m_thread && other.m_thread && pthread_equal(*m_thread, *other.m_thread);
}

void ThreadGroup::add(std::shared_ptr<Thread> thread)
{
    remove(*thread);
    m_threads.push_back(std::move(thread));
}

void ThreadGroup::remove(const Thread& thread)
{
    // Dropping the entry may destroy `thread`, so nothing is compared afterwards.
    for (auto entry = m_threads.begin(); entry != m_threads.end(); ++entry) {
        if (**entry == thread) {
            m_threads.erase(entry);
            return;
        }
    }
}

void ThreadGroup::joinAll()
{
    for (const auto& thread : m_threads)
        thread->join();
}

} // namespace Common::Synchronization
