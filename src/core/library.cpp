#include "core/library.h"

#include "core/events/event_registry.h"
#include "core/events/tree_delta_source.h"
#include "core/process_state.h"
#include "interface/terms/kyte.h"

namespace Interface::KYTEMod {
namespace {

struct Switches {
    bool initialized = false;
    bool enableDebugXMLFile = false;
    bool enableProfiling = false;
};

Switches& switches()
{
    return Core::processState<Switches>();
}

} // namespace

std::string GetVersionText()
{
    return std::to_string(GetVersionMajor()) + '.' + std::to_string(GetVersionMinor()) + '.' +
           std::to_string(GetVersionRevision()) + '.' + std::to_string(GetVersionBuild());
}

void Initialize(bool enableDebugXMLFile, bool enableProfiling)
{
    if (switches().initialized)
        return;
    switches() = {.initialized = true, .enableDebugXMLFile = enableDebugXMLFile, .enableProfiling = enableProfiling};
    RegisterEventSource(EventSourceTreeDelta::EVENT_SOURCE_KYTEMOD_TREE_DELTA,
                        std::make_shared<EventSourceCreator<EventSourceKYTEModTreeDelta>>());
}

bool IsDebugXMLFileEnabled()
{
    return switches().enableDebugXMLFile;
}

bool IsProfilingEnabled()
{
    return switches().enableProfiling;
}

} // namespace Interface::KYTEMod
