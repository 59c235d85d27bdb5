#include "operations/config/boot/boot_order.h"
#include "operations/config/boot/boot_volume.h"
#include "operations/config/clearing/clear_configuration.h"
#include "operations/config/clearing/clear_metadata.h"
#include "operations/config/modes/hba_mode.h"
#include "operations/config/modes/port_mode.h"
#include "operations/config/modes/power_mode.h"
#include "operations/config/settings/advanced_parameters.h"
#include "operations/config/settings/basic_parameters.h"
#include "operations/config/settings/inject_fault.h"
#include "operations/config/spares/manage_spares.h"
#include "operations/config/spares/spare_mode.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList controllerSettingClasses()
{
    return {
        creatorOf<WriteClearConfiguration>(),
        creatorOf<WriteClearControllerConfigBMIC>(),
        creatorOf<WriteClearRIS>(),
        creatorOf<WriteManageAdvancedControllerParameters>(),
        creatorOf<WriteManageControllerParameters>(),
        creatorOf<WriteManageSpareDrive>(),
        creatorOf<WriteSetBootController>(),
        creatorOf<WriteSetBootDevice>(),
        creatorOf<WriteSetBootVolume>(),
        creatorOf<WriteSetHBAMode>(),
        creatorOf<WriteSetInjectFault>(),
        creatorOf<WriteSetPortMode>(),
        creatorOf<WriteSetPowerMode>(),
        creatorOf<WriteSetSpareMode>(),
    };
}

} // namespace Operations
