#include "operations/config/identify/led_info.h"

#include "common/numbers.h"
#include "operations/config/identify/maintenance.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller)
{
    Maintenance maintenance;
    Core::OperationReturn result = senseMaintenance(controller, maintenance);
    if (!result)
        return result;

    result.AddAttribute(ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, Common::toString(maintenance->dwDuration));
    if (maintenance->dwDuration != 0)
        result.AddAttribute(ATTR_NAME_IDENTIFY_ELAPSED_DURATION, Common::toString(maintenance->dwElapsed));

    const MaintenanceFlags flags(controller, maintenance);
    const auto flagged = std::ranges::count_if(flags.bytes(), [](std::uint8_t drive) { return drive != 0; });
    result.AddAttribute(ATTR_NAME_NUM_DEVICES_IDENTIFYING, Common::toString(flagged));
    return result;
}

} // namespace Operations
