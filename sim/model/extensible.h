#pragma once

#include <any>
#include <map>
#include <typeindex>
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
        std::any& held = m_states[typeid(State)];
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
    mutable std::map<std::type_index, std::any> m_states;
};

} // namespace Sim
