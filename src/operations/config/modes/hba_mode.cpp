#include "operations/config/modes/hba_mode.h"

#include "operations/config/modes/controller_mode.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr ControllerModeArgument kMode{ATTR_NAME_HBA_MODE, ATTR_VALUE_HBA_MODE_ENABLE, ATTR_VALUE_HBA_MODE_DISABLE};

} // namespace

Core::FilterReturn WriteSetHBAMode::availability(Schema::ArrayController& controller) const
{
    return judgeController(controller, controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
                           showsLogicalDrives(controller));
}

Core::FilterReturn WriteSetHBAMode::judgeController(Schema::ArrayController& controller, bool isEncrypting,
                                                    bool holdsLogicalDrives)
{
    return Core::available()
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "The controller is reporting it supports Mixed mode\n",
                  "Use the WriteSetPortMode operation.")
        .require(checkFirmwareHasHbaMode(controller))
        .require(checkNotEncrypting(isEncrypting))
        .require(checkHasNoLogicalDrives(!holdsLogicalDrives));
}

void WriteSetHBAMode::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (controller.IsAttributeTrue(ATTR_NAME_HBA_MODE_SUPPORTED))
        kMode.addTo(root, controller);
}

Core::OperationReturn WriteSetHBAMode::visit(Schema::ArrayController& controller)
{
    return kMode.store(*this, controller);
}

} // namespace Operations
