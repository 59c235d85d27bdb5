#include "sim/model/machine.h"

#include "sim/model/keys.h"

namespace Sim {
namespace {

std::vector<void (*)(Controller&)>& restartActions()
{
    static std::vector<void (*)(Controller&)> actions;
    return actions;
}

} // namespace

void Machine::describe(Keys& keys)
{
    describeStates(keys);
    keys("controllers", controllers, Presence::Always);
    keys("adapters", adapters);

    bool restart = false;
    keys("restart", restart);
    if (restart)
        restartMachine(*this);
}

OnRestart::OnRestart(void (*action)(Controller&))
{
    restartActions().push_back(action);
}

void restartMachine(Machine& machine)
{
    for (Controller& controller : machine.controllers) {
        for (const auto action : restartActions())
            action(controller);
    }
}

} // namespace Sim
