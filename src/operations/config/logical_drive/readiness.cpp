#include "operations/config/logical_drive/readiness.h"

#include "core/device.h"
#include "interface/vocabulary.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn checkLogicalDriveReady(const Core::Device& drive)
{
    return Core::available()
        .refuseIf(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED)
        .refuseIf(drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_RPI_IN_PROGRESS),
                  ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
}

} // namespace Operations
