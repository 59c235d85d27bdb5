#include "commands/command_mod.h"

#include "commands/dictionary/catalogue.h"

#include <utility>

namespace Interface::CommandMod {

bool m_enableProfiling = false;

void initialize(bool enableProfiling)
{
    static bool initialized = false;
    if (std::exchange(initialized, true))
        return;

    m_enableProfiling = enableProfiling;
    registerPayloadCatalogue();
}

bool isProfilingEnabled()
{
    return m_enableProfiling;
}

} // namespace Interface::CommandMod
