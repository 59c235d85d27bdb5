#include "operations/config/drive/modify_ris.h"
#include "operations/config/drive/obdr_mode.h"
#include "operations/config/enclosure/configuration_mode.h"
#include "operations/config/enclosure/zoning.h"
#include "operations/config/erase/erase_drive.h"
#include "operations/config/erase/stop_drive_erase.h"
#include "operations/config/identify/device_blink.h"
#include "operations/config/identify/led_info.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList driveClasses()
{
    return {
        creatorOf<ReadDeviceLEDInfo>(),    creatorOf<ReadSEPConfigurationMode>(),
        creatorOf<ReadSEPZoning>(),        creatorOf<WriteDeviceBlink>(),
        creatorOf<WriteDisableOBDRMode>(), creatorOf<WriteEnableErasedDrive>(),
        creatorOf<WriteEnableOBDRMode>(),  creatorOf<WriteEraseDrive>(),
        creatorOf<WriteModifyRIS>(),       creatorOf<WriteSetSEPConfigurationMode>(),
        creatorOf<WriteSetSEPZoning>(),    creatorOf<WriteStopDriveErase>(),
    };
}

} // namespace Operations
