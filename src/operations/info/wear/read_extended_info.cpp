#include "operations/info/wear/read_extended_info.h"

#include "operations/info/wear/health_logs.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn ReadExtendedInfo::availability(Core::Device& drive) const
{
    const bool isSolidState = drive.HasAnyAttributeValue(
        ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_NVME});
    return Core::available().require(isSolidState, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive)
{
    if (drive.HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD))
        readScsiLogPages(drive, drive);
    else if (drive.HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD))
        readAtaLogs(drive, drive);
    return Core::success();
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonKorvanePhysicalDrive& drive)
{
    if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD}))
        readScsiLogPages(drive, drive);
    else if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                        {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD}))
        readAtaLogs(drive, drive);
    else if (drive.HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME))
        readNvmeHealthLog(drive, drive, drive);
    return Core::success();
}

} // namespace Operations
