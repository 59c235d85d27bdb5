#include "schema/capability_mask.h"

#include "core/process_state.h"

Interface::StorageMod::GlobalCapabilityMaskClass& Schema::capabilityMask()
{
    return Core::processState<Interface::StorageMod::GlobalCapabilityMaskClass>();
}
