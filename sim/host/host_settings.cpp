#include "sim/host/host_settings.h"

#include "sim/model/machine.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

const StoredState<Machine, HostSettings> kStoredSettings;

} // namespace

void BootDevice::describe(Keys& keys)
{
    keys("type", type, Presence::Required);
    keys("description", description);
}

void HostSettings::describe(Keys& keys)
{
    keys("userId", userId);
    keys("semaphores", semaphores);
    keys("time", time);
    keys("randomSourceFails", randomSourceFails);
    keys("threadsRefused", threadsRefused);
    keys("uefi", uefi);
    keys("healthLibrary", healthLibrary);
    keys("romVariables", romVariables);
    keys("uefiVariables", uefiVariables);
    keys("bootDevices", bootDevices);
    keys("files", files);
    keys("links", links);
    keys("absent", absent);
}

} // namespace Sim
