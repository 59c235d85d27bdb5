#include "script/locks/controller_locks.h"

#include "common/format.h"
#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/locks/global_lock.h"

#include <map>

using namespace Interface::Vocabulary;

namespace QDMCOMMON {
namespace {

constexpr char kControllerLockPrefix[] = "/dedor.lock.";
constexpr std::string_view kReservedCharacters = " \"%*/:;<>?\\|";

/// The locks that this process holds, by name.
std::map<std::string, GlobalLock>& controllerLockInstances()
{
    static std::map<std::string, GlobalLock> locks;
    return locks;
}

std::string lockNameOf(const Core::Device& controller)
{
    return kControllerLockPrefix + escapeLockName(controller.GetValueFor(ATTR_NAME_UNIQUE_ID));
}

} // namespace

std::string escapeLockName(const std::string& text)
{
    std::string escaped;
    for (const char character : text) {
        if (kReservedCharacters.find(character) == std::string_view::npos)
            escaped += character;
        else
            escaped += Common::format("H%02X", character);
    }
    return escaped;
}

bool lockController(const Core::DevicePtr& controller, int* whyNot)
{
    if (!controller)
        return false;

    const std::string name = lockNameOf(*controller);
    const auto entry = controllerLockInstances().try_emplace(name, name).first;
    if (entry->second.create(true))
        return true;

    if (whyNot)
        *whyNot = entry->second.creationError();
    controllerLockInstances().erase(entry);
    return false;
}

void unlockController(const Core::DevicePtr& controller)
{
    if (controller)
        controllerLockInstances().erase(lockNameOf(*controller));
}

void releaseControllerLocks()
{
    controllerLockInstances().clear();
}

bool holdsControllerLock(const Core::DevicePtr& controller)
{
    return controller && controllerLockInstances().contains(lockNameOf(*controller));
}

bool isControllerLockedElsewhere(const Core::DevicePtr& controller)
{
    return controller && !holdsControllerLock(controller) && GlobalLock(lockNameOf(*controller)).open();
}

} // namespace QDMCOMMON
