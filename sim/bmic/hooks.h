// How a command family takes part in the commands of another, which need not know of it.
#pragma once

#include "sim/model/controller.h"

struct IDENTIFY_CONTROLLER;
struct LOGICAL_DRIVE_CONFIG;
struct LOGICAL_DRIVE_STATUS;
struct PHYSICAL_DRIVE_STATUS;

namespace Sim {

/// Each one defined at file scope adds an action; `run` calls them all, in no particular order.
template <typename Occasion, typename... Arguments>
class Hook {
public:
    using Action = void (*)(Arguments...);

    explicit Hook(Action action) { actions().push_back(action); }

    static void run(Arguments... arguments)
    {
        for (const Action action : actions())
            action(arguments...);
    }

private:
    static std::vector<Action>& actions()
    {
        static std::vector<Action> all;
        return all;
    }
};

// These get an answer when it is otherwise complete.
using AmendIdentity = Hook<struct Answered, const Controller&, IDENTIFY_CONTROLLER&>;
using AmendDeviceIdentity = Hook<struct Answered, const Controller&, const Device&, PHYSICAL_DRIVE_STATUS&>;
using AmendConfiguration = Hook<struct Answered, const Controller&, const LogicalDrive&, LOGICAL_DRIVE_CONFIG&>;
using AmendVolumeStatus = Hook<struct Answered, const Controller&, const LogicalDrive&, LOGICAL_DRIVE_STATUS&>;

using OnVolumeCreated = Hook<struct Created, Controller&, LogicalDrive&>;

/// Gets the number that has become free.
using OnVolumeDeleted = Hook<struct Deleted, Controller&, unsigned>;

/// Gets the number of the mirror that was split and that of its twin.
using OnVolumeSplit = Hook<struct Split, Controller&, unsigned, unsigned>;

/// Gets the new number of every old one, for what refers to logical drives by number.
using OnVolumesRenumbered = Hook<struct Renumbered, Controller&, const std::vector<unsigned>&>;

} // namespace Sim
