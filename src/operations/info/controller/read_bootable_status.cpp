#include "operations/info/controller/read_bootable_status.h"

#include "common/numbers.h"
#include "os/rom/boot_records.h"
#include "os/rom/health_library.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn ReadArrayControllerBootableStatus::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(Core::SysMod::isRomVariableLibraryAvailable(), ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED)
        .require(Common::isDecimal(controller.GetValueFor(ATTR_NAME_SLOT)),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller)
{
    const auto slot = controller.GetNumber<std::uint8_t>(ATTR_NAME_SLOT);
    const auto subsystemId = controller.GetNumber<std::uint32_t>(ATTR_NAME_SUBSYSTEM_ID);
    controller.SetFlag(ATTR_NAME_IS_BOOT_CONTROLLER, Core::SysMod::BootUtils::isFirstRecord(slot, subsystemId));
    return Core::success();
}

} // namespace Operations
