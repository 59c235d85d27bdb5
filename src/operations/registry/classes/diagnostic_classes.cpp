#include "operations/registry/classes/catalogue.h"

#include "operations/diagnostics/controller/configuration_data.h"
#include "operations/diagnostics/device/workload_information.h"
#include "operations/diagnostics/enclosure/sep_information.h"
#include "operations/diagnostics/maintenance/maintenance.h"
#include "operations/diagnostics/read_debug_log.h"
#include "operations/diagnostics/read_device_diagnostic_info.h"
#include "operations/diagnostics/statistics/performance_monitor_data.h"
#include "operations/diagnostics/statistics/performance_monitor_state.h"
#include "operations/diagnostics/statistics/ssd_cache_statistics.h"

namespace Operations {

CreatorList diagnosticClasses()
{
    return {
        creatorOf<ReadConfigurationData>(),
        creatorOf<ReadDebugLog>(),
        creatorOf<ReadDeviceDiagnosticInfo>(),
        creatorOf<ReadPhysicalDriveExtInfo>(),
        creatorOf<ReadPMSData>(),
        creatorOf<ReadSEPInfo>(),
        creatorOf<ReadSSDCacheStats>(),
        creatorOf<WriteFailPhysicalDrive>(),
        creatorOf<WriteRecoverCacheModule>(),
        creatorOf<WriteRefreshLogicalDrives>(),
        creatorOf<WriteRescanPhysicalDrives>(),
        creatorOf<WriteSetPMSState>(),
    };
}

} // namespace Operations
