#pragma once

#include <any>
#include <atomic>
#include <vector>

namespace Sim {

class Keys;

/// Lets a command family hang state of its own on an object of the model, without the object knowing of it.
///
/// A state is a copyable struct whose default is a healthy, factory-fresh device. `StoredState` (stored_state.h) puts
/// it into the machine file; without that it lasts for one run.
template <typename Owner>
class Extensible {
public:
    /// Made on first use.
    template <typename State>
    State& state() const
    {
        static const std::size_t slot = newSlot();
        if (m_states.size() <= slot)
            m_states.resize(slot + 1);
        std::any& held = m_states[slot];
        if (!held.has_value())
            held = State{};
        return *std::any_cast<State>(&held);
    }

    using DescribeState = void (*)(const Extensible& owner, Keys& keys);

    static std::vector<DescribeState>& storedStates()
    {
        static std::vector<DescribeState> states;
        return states;
    }

protected:
    void describeStates(Keys& keys) const
    {
        for (const DescribeState describeState : storedStates())
            describeState(*this, keys);
    }

private:
    /// Each kind of state has a slot of its own in every owner, handed out when it is first used.
    static std::size_t newSlot()
    {
        static std::atomic<std::size_t> slotsHandedOut = 0;
        return slotsHandedOut++;
    }

    mutable std::vector<std::any> m_states; ///< By slot.
};

} // namespace Sim
