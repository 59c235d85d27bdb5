#include "sim/host/health_library.h"

#include "os/rom/rom_records.h"
#include "sim/server.h"

#include <cstdlib>

namespace Sim {
namespace {

using Core::SysMod::RomVariableRequest;

constexpr int kHandle = 5;
constexpr int kFailure = -1;
constexpr int kFirstSizedVersion = 3;

int openRequest(const char* path, int /*mode*/)
{
    return Platform::current().pathExists(path) ? kHandle : kFailure;
}

void closeRequest(int /*handle*/) {}

int ioctlRequest(int handle, int command, RomVariableRequest* request)
{
    auto* server = dynamic_cast<Server*>(&Platform::current());
    return server && handle == kHandle && request ? server->romRequest(command, *request) : kFailure;
}

int sizedIoctlRequest(int handle, int command, RomVariableRequest* request, int size)
{
    return size == sizeof *request ? ioctlRequest(handle, command, request) : kFailure;
}

} // namespace

void* findHealthLibraryEntry(const std::string& version, std::string_view name)
{
    if (name == "vxOpenRequest")
        return reinterpret_cast<void*>(openRequest);
    if (name == "vxCloseRequest")
        return reinterpret_cast<void*>(closeRequest);
    if (name != "vxIoctlRequest")
        return nullptr;
    return std::atoi(version.c_str()) >= kFirstSizedVersion ? reinterpret_cast<void*>(sizedIoctlRequest)
                                                            : reinterpret_cast<void*>(ioctlRequest);
}

} // namespace Sim
