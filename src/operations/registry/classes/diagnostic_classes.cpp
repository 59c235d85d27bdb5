#include "operations/registry/classes/catalogue.h"

#include "operations/diagnostics/read_debug_log.h"
#include "operations/diagnostics/read_device_diagnostic_info.h"

namespace Operations {

CreatorList diagnosticClasses()
{
    return {
        creatorOf<ReadDebugLog>(),
        creatorOf<ReadDeviceDiagnosticInfo>(),
    };
}

} // namespace Operations
