#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Core {

/// Returns the library to the state of a process that has just started: every processState() object is destroyed, the
/// newest first, and made anew when it is next asked for. No other thread may be using the library.
void resetProcessState();

namespace Detail {

/// Holds one process-wide object, of a type that only its accessor knows.
class StateSlot {
public:
    void* get(std::shared_ptr<void> (*create)());
    void clear();

private:
    std::mutex m_creation;
    std::shared_ptr<void> m_owner;
    std::atomic<void*> m_object = nullptr;
};

} // namespace Detail

/// The one `State` of the process, value-initialised on first use. Give each piece of state a type of its own.
template <typename State>
State& processState()
{
    static Detail::StateSlot slot;
    return *static_cast<State*>(slot.get([]() -> std::shared_ptr<void> { return std::make_shared<State>(); }));
}

} // namespace Core
