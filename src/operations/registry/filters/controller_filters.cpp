#include "operations/registry/filters/controller_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

Core::FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::judge(Core::Device& controller) const
{
    return Core::available().require(controller.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                                     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                                     "Controller attr ATTR_NAME_STATUS is not OK");
}

Core::FilterReturn FilterControllerStatus::judge(Core::Device& controller) const
{
    // A page that could not be read says nothing of the lock, so it is no sign that the controller is unlocked.
    return FilterControllerStatusNoEncryptionLockoutCheck()
        .Apply(controller)
        .require(checkBootPasswordStatusRead(controller))
        .refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED),
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
                  "The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus "
                  "& BIT1)");
}

bool isPendingModeRead(const Core::Device& controller)
{
    return !controller.IsAttributeTrue(ATTR_NAME_HBA_MODE_SUPPORTED) ||
           controller.HasAttribute(ATTR_NAME_HBA_MODE_ENABLED);
}

Core::FilterReturn checkPendingModeRead(const Core::Device& controller)
{
    if (!isPendingModeRead(controller))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN,
                                 "The pending controller mode could not be read");
    return Core::available();
}

Core::FilterReturn FilterControllerStatusHBAMode::judge(Core::Device& controller) const
{
    const bool isAdapter = controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA) ||
                           controller.IsAttributeTrue(ATTR_NAME_HBA_MODE_ENABLED);
    const bool hasMismatchedPorts =
        controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED) &&
        Core::findDescendant(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                             {{ATTR_NAME_DRIVE_PORTS_MATCH, ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE}});
    return Core::available()
        .refuseIf(isAdapter, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
                  "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot")
        .refuseIf(hasMismatchedPorts, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
                  "The controller has connected physical drives with mismatched port modes.");
}

bool hasHealthyDrive(const Core::Device& controller)
{
    return Core::findDescendant(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK}}) != nullptr;
}

Core::FilterReturn FilterConfiguredController::judge(Core::Device& controller) const
{
    const bool isConfigured = Schema::shownLogicalDrives(controller).value_or(0) != 0 && hasHealthyDrive(controller);
    return Core::available().require(isConfigured, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED,
                                     "There are no logical drives on this controller");
}
