#include "platform/platform.h"

#include "platform/linux_platform.h"

#include <atomic>

namespace {

/// Built at compile time and never destroyed: locks are released from signal handlers and static destructors.
union ImmortalLinux {
    constexpr ImmortalLinux() : side() {}
    ~ImmortalLinux() {}
    LinuxPlatform side;
};

constinit ImmortalLinux gLinux;
constinit std::atomic<Platform*> gInstalled = nullptr;

} // namespace

Platform& Platform::current()
{
    Platform* installed = gInstalled.load();
    return installed ? *installed : gLinux.side;
}

Platform* Platform::install(Platform* side)
{
    return gInstalled.exchange(side);
}
