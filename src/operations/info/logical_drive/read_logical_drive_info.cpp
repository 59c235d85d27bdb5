#include "operations/info/logical_drive/read_logical_drive_info.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/boot_target.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

void publishBootTarget(Schema::LogicalDrive& drive)
{
    const Core::DevicePtr controller = findController(drive);
    if (controller && isBootTarget(*controller, drive.GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)))
        drive.SetAttribute(ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE);
}

} // namespace

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& drive)
{
    const bool isBottomUp = getContext()->IsBottomUp();
    if (Core::OperationReturn result = isBottomUp ? readTypeAndIdentity(drive) : readTopDown(drive); !result)
        return result;

    publishBootTarget(drive);
    return Core::success();
}

Core::OperationReturn ReadLogicalDriveInfo::readTopDown(Schema::LogicalDrive& drive)
{
    // These must not outlive the reading that found them, even if the next one fails.
    removeAttributes(drive, {ATTR_NAME_STATE, ATTR_NAME_ERASE_STATUS, ATTR_NAME_ERASE_PATTERN,
                             ATTR_NAME_ERASE_PERCENT_COMPLETE, ATTR_NAME_BACKUP_TIMESTAMP, ATTR_NAME_BOOT_TARGET});

    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(drive.GetDriveNumber());
    if (!executeAndReport(config, drive, result))
        return result;
    readConfigurationAttributes(drive, config.buffer());
    readGeometryAttributes(drive, config.buffer());
    readCacheAttributes(drive, config.buffer(), result);
    readFullStripeAttributes(drive, config.buffer());
    // After a failed cache read the status is not sent: its zeroed payload would publish a healthy, plaintext drive.
    // Its status, encryption, spares and surface keep what the last read that answered gave, or stay absent.
    if (!result)
        return result;

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive.GetDriveNumber());
    if (!executeAndReport(status, drive, result))
        return result;
    readStatusAttributes(drive, status.buffer());
    readSpareStatusAttributes(drive, status.buffer());

    if (drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS))
        readEraseProgress(drive);

    SenseControllerCommand<SenseSurfaceStatusTrait> surface;
    if (surface.execute(drive))
        readSurfaceStatusAttributes(drive, surface.buffer());
    return result;
}

std::uint8_t ReadLogicalDriveInfo::senseProperties(Schema::LogicalDrive& drive)
{
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(drive.GetDriveNumber());
    (void)config.execute(drive); // The payload stays zeroed without an answer.
    return config.payload().bLogicalDriveProperty;
}

} // namespace Operations
