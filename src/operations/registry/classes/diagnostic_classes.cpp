#include "operations/registry/classes/catalogue.h"

#include "operations/diagnostics/maintenance/maintenance.h"
#include "operations/diagnostics/read_debug_log.h"
#include "operations/diagnostics/read_device_diagnostic_info.h"

namespace Operations {

CreatorList diagnosticClasses()
{
    return {
        creatorOf<ReadDebugLog>(),
        creatorOf<ReadDeviceDiagnosticInfo>(),
        creatorOf<WriteFailPhysicalDrive>(),
        creatorOf<WriteRecoverCacheModule>(),
        creatorOf<WriteRefreshLogicalDrives>(),
        creatorOf<WriteRescanPhysicalDrives>(),
    };
}

} // namespace Operations
