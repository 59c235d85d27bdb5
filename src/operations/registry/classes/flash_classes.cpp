#include "operations/registry/classes/catalogue.h"

#include "operations/flash/background_activity.h"
#include "operations/flash/controller/controller_firmware.h"
#include "operations/flash/controller/nvram.h"
#include "operations/flash/drive/deferred_update.h"
#include "operations/flash/drive/drive_firmware.h"
#include "operations/flash/enclosure/sep_firmware.h"
#include "operations/flash/enclosure/ses_firmware.h"
#include "operations/flash/module_firmware.h"

namespace Operations {

CreatorList flashClasses()
{
    return {
        creatorOf<PhysicalDriveWriteDeferredUpdate>(),
        creatorOf<ReadNVRAM>(),
        creatorOf<SenseDeferredUpdate>(),
        creatorOf<WriteBackgroundActivity>(),
        creatorOf<WriteFlashArrayControllerFirmware>(),
        creatorOf<WriteFlashBackplanePIC>(),
        creatorOf<WriteFlashDriveQuillon>(),
        creatorOf<WriteFlashFBWC>(),
        creatorOf<WriteFlashNVRAM>(),
        creatorOf<WriteFlashPhysicalDrive>(),
        creatorOf<WriteFlashSEPFirmware>(),
        creatorOf<WriteFlashSESFirmware>(),
        creatorOf<WriteFlashTapeDrive>(),
        creatorOf<WriteResetSEP>(),
        creatorOf<WriteSoftResetArrayController>(),
        creatorOf<WriteToggleActiveRomImage>(),
    };
}

} // namespace Operations
