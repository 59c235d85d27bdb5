// The reports on disks and tape drives.

#include "operations/diagnostics/device_dumps.h"

#include "commands/bmic/drive_statistics_commands.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/device/drive_status.h"
#include "operations/diagnostics/device/wear_gauge.h"
#include "operations/diagnostics/dump/attribute_members.h"
#include "operations/diagnostics/dump/structure.h"
#include "operations/diagnostics/scsi/pages.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

struct StatisticsPeriod {
    std::uint8_t code;
    const char* variation;
    const char* variationWhenCached;
};

constexpr StatisticsPeriod kPeriods[] = {
    {0, ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY, ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED},
    {1, ATTR_VALUE_VARIATION_MNP_SINCE_RESET, ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED},
};

constexpr AttributeMember kDriveInfo[] = {
    {"WWID", ATTR_NAME_WWID},
    {"DriveModel", ATTR_NAME_DRIVE_MODEL},
    {"SerialNumber", ATTR_NAME_SERIAL_NUMBER},
    {"FirmwareRevision", ATTR_NAME_FIRMWARE_REVISION},
    {"TotalBlocks", ATTR_NAME_TOTAL_BLOCKS},
    {"MarketingBlocks", ATTR_NAME_MARKETING_BLOCKS},
    {"CurrentTemperature", ATTR_NAME_CURRENT_TEMPERATURE},
    {"SupportedLogPageList", ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST},
};

/// A controller that answers from its own copy of a drive's data fails the command this way, yet delivers the data.
bool deliveredCachedData(const SCSIStatus& status)
{
    constexpr std::uint8_t kCheckCondition = 0x02;
    constexpr std::uint8_t kIllegalRequest = 0x05;
    constexpr std::uint8_t kMediumNotPresent = 0x3A;
    return status.getScsiStatus() == kCheckCondition && status.getSenseKey() == kIllegalRequest &&
           status.getASC() == kMediumNotPresent && status.getASCQ() == 0;
}

/// Cached statistics follow the status of their command.
void dumpStatistics(Schema::PhysicalDrive& drive, const StatisticsPeriod& period, const Node& parent)
{
    constexpr const char* kName = "SENSE_MNP_STATISTICS";
    constexpr std::uint8_t kCounters = 2;
    SenseMNPStatistics sense(drive.GetDeviceNumber(), period.code, kCounters);
    if (!dumpCommand(sense, drive, kName, parent, period.variation) && deliveredCachedData(sense))
        dumpPayload(kName, sense.buffer().bytes(), parent, period.variationWhenCached);
}

/// A cached log takes the place of the status of its command.
void dumpErrorLog(Schema::PhysicalDrive& drive, const Node& parent)
{
    constexpr const char* kName = "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG";
    SensePhysicalDriveCommand<GetSerialSCSIPhysicalDriveErrorLogTrait> sense(drive.GetDeviceNumber());
    if (sense.execute(drive))
        dumpPayload(kName, sense.buffer().bytes(), parent);
    else if (deliveredCachedData(sense))
        dumpPayload(kName, sense.buffer().bytes(), parent, ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED);
    else
        dumpCommandStatus(sense, kName, parent);
}

bool allowsScsiPages(const Core::DevicePtr& controller)
{
    return !controller || !controller->HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                         ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK);
}

bool isSolidStateDisk(const Core::Device& drive)
{
    return drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                      {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SATA_SSD});
}

/// Only the choice with which the term ends, as "SAS_SSD".
std::string shortInterface(const Core::Device& drive)
{
    return drive.GetValueFor(ATTR_NAME_INTERFACE).erase(0, std::string_view("ATTR_VALUE_INTERFACE_").size());
}

} // namespace

void dumpPhysicalDrive(Schema::PhysicalDrive& drive, const Node& root)
{
    dumpPhysicalDriveStatus(drive, root, drive.GetDeviceNumber());
    if (isSolidStateDisk(drive))
        dumpSsdWearGauge(drive, root);
    for (const StatisticsPeriod& period : kPeriods)
        dumpStatistics(drive, period, root);
    dumpErrorLog(drive, root);
    if (allowsScsiPages(findControllerOrHBA(drive))) {
        dumpModeSense10(drive, root);
        dumpVPDPage80(drive, root);
        dumpVPDPage83(drive, root);
    }
}

void dumpNonKorvanePhysicalDrive(Schema::NonKorvanePhysicalDrive& drive, const Node& root)
{
    const Node info = root.addStructure("PHYSICAL_DRIVE_INFO");
    if (drive.HasAttribute(ATTR_NAME_INTERFACE))
        info.addTextMember("Interface", shortInterface(drive));
    addAttributeMembers(info, drive, kDriveInfo);
    if (isSolidStateDisk(drive) || drive.HasAttributeValue(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME))
        dumpSsdWearGauge(drive, root);
}

void dumpTapeDrive(Schema::TapeDrive& drive, const Node& root)
{
    dumpPhysicalDriveStatus(drive, root, drive.GetDeviceNumber());
    dumpCommand(SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait>(drive.GetDeviceNumber()), drive,
                "PASS_THROUGH_SPECIAL_INQUIRY", root);
    if (allowsScsiPages(findController(drive))) {
        dumpVPDPage80(drive, root);
        dumpVPDPage83(drive, root);
    }
}

} // namespace Operations::Diagnostics
