#include "operations/config/boot/boot_order.h"

#include "os/rom/boot_order.h"
#include "os/rom/boot_records.h"
#include "os/rom/health_library.h"
#include "os/rom/rom_records.h"
#include "os/rom/rom_variables.h"
#include "schema/capability_mask.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Core::SysMod;

namespace {

bool hasSlotNumber(const Core::Device& controller)
{
    return controller.HasAttribute(ATTR_NAME_SLOT) &&
           !controller.HasAttributeValue(ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN);
}

Core::OperationReturn ensureBootRecord(const Core::Device& controller, std::uint8_t slot, std::uint32_t subsystemId)
{
    if (BootUtils::findRecord(slot, subsystemId))
        return Core::success();
    if (!controller.HasAttribute(ATTR_NAME_PCI_BUS) || !controller.HasAttribute(ATTR_NAME_PCI_FUNCTION))
        return Core::OperationReturn(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);

    BootUtils::addRecord(subsystemId, slot, controller.GetNumber<std::uint8_t>(ATTR_NAME_PCI_BUS),
                         controller.GetNumber<std::uint8_t>(ATTR_NAME_PCI_FUNCTION));
    if (!BootUtils::findRecord(slot, subsystemId))
        return Core::OperationReturn(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_ADD_FAILED);
    return Core::success();
}

} // namespace

Core::FilterReturn WriteSetBootController::availability(Schema::ArrayController& controller) const
{
    if (!Schema::capabilityMask().m_EnableOfflineSupport)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE);
    if (!isRomVariableLibraryAvailable())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    if (!hasSlotNumber(controller))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return Core::available().require(readRomVariable(kBootRecordVariable, 1).has_value(),
                                     ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND);
}

Core::OperationReturn WriteSetBootController::visit(Schema::ArrayController& controller)
{
    if (!isRomVariableLibraryAvailable())
        return Core::failure();
    if (!hasSlotNumber(controller))
        return controller.HasAttribute(ATTR_NAME_SLOT) ? Core::invalidArgument(ATTR_NAME_SLOT) : Core::notSupported();

    const auto slot = controller.GetNumber<std::uint8_t>(ATTR_NAME_SLOT);
    const auto subsystemId = controller.GetNumber<std::uint32_t>(ATTR_NAME_SUBSYSTEM_ID);
    Core::OperationReturn result = ensureBootRecord(controller, slot, subsystemId);
    if (result && !BootUtils::makeFirstRecord(slot, subsystemId))
        result.SetStatus(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_SET_FAILED);
    return result;
}

Core::FilterReturn WriteSetBootDevice::availability(Schema::ModRoot&) const
{
    return Core::available().require(isRomVariableLibraryAvailable() && Schema::capabilityMask().m_EnableExperimental,
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
}

void WriteSetBootDevice::describeArguments(Schema::ModRoot&, Core::Capability& root)
{
    Core::Capability& kinds = root.addClass(ATTR_NAME_BOOT_DEVICE_ORDER);
    const std::vector<std::string> order = BootOrder::getBootDevices();
    for (const std::string& kind : order)
        kinds.addInstance(kind, {.isCurrent = kind == order.front()});
}

Core::OperationReturn WriteSetBootDevice::visit(Schema::ModRoot&)
{
    if (!isRomVariableLibraryAvailable())
        return Core::failure();
    if (!hasArgument(ATTR_NAME_BOOT_DEVICE_ORDER))
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    return BootOrder::setFirstBootDevice(getArgumentValue(ATTR_NAME_BOOT_DEVICE_ORDER)) ? Core::success()
                                                                                        : Core::failure();
}

} // namespace Operations
