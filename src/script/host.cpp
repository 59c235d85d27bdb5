#include "script/host.h"

#include "platform/platform.h"

namespace QDMCOMMON {
namespace {

Platform::SystemName systemName()
{
    const auto name = Platform::current().systemName();
    return name ? name.value : Platform::SystemName{};
}

} // namespace

bool isRunningAsRoot()
{
    return Platform::current().effectiveUserId() == 0;
}

std::string getOperatingSystemName()
{
    return systemName().system;
}

std::string getHostName()
{
    return systemName().node;
}

std::string getKernelRelease()
{
    return systemName().release;
}

} // namespace QDMCOMMON
