#include "core/device_factory.h"

#include "core/device.h"
#include "core/process_state.h"

#include <thread>

namespace Core {
namespace {

using RootCreator = DevicePtr (*)();

RootCreator& rootCreator()
{
    static RootCreator create = nullptr;
    return create;
}

struct ProcessRoot {
    DevicePtr device;
    std::thread::id thread;
};

} // namespace

void DeviceFactory::SetRootCreator(DevicePtr (*create)())
{
    rootCreator() = create;
}

DevicePtr DeviceFactory::GetRoot()
{
    auto& root = processState<ProcessRoot>();
    if (!root.device && rootCreator()) {
        // Stored first: the refresh may ask for the root.
        root = {rootCreator()(), std::this_thread::get_id()};
        root.device->Refresh();
    }
    return root.device;
}

DevicePtr DeviceFactory::GetRootOfThisThread()
{
    const DevicePtr root = GetRoot();
    return processState<ProcessRoot>().thread == std::this_thread::get_id() ? root : nullptr;
}

} // namespace Core
