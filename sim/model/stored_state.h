#pragma once

#include "sim/model/extensible.h"
#include "sim/model/keys.h"

namespace Sim {

/// Defined once at file scope, adds the keys of `State::describe` to those of every `Owner` in the machine file:
///
///     const StoredState<Controller, CacheState> kStoredCache;
///
/// A state with a `static constexpr std::string_view kKey` becomes an object of its own under that key.
template <typename Owner, typename State>
struct StoredState {
    StoredState()
    {
        Extensible<Owner>::storedStates().push_back([](const Extensible<Owner>& owner, Keys& keys) {
            State& state = owner.template state<State>();
            if constexpr (requires { State::kKey; })
                keys(State::kKey, state);
            else
                state.describe(keys);
        });
    }
};

} // namespace Sim
