// A drive's ATTR_NAME_STATUS, by which every configuration operation decides whether it may use the drive.
#include "interface/vocabulary.h"
#include "operations/info/drive/block_count.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/erase/sanitize.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;
using namespace PhysicalDriveFlag;

namespace Operations::DriveInfo {
namespace {

constexpr std::uint8_t kPresent = kUsableDisk | kOtherDevice;

// Of bMoreDeviceFlags.
constexpr std::uint8_t kPredictionSupportedAndEnabled = 0x05;
constexpr std::uint8_t kFailurePredicted = 0x0A; ///< Either bit.

/// The controller failed the drive because it predicted its own failure, and let a spare take over.
constexpr std::uint8_t kPredictiveSpareActivation = 55;

bool isWornOut(const PHYSICAL_DRIVE_STATUS& identity)
{
    return (identity.wExtraDeviceFlags & kWearDataValid) && (identity.wExtraDeviceFlags & kWornOut);
}

const char* statusWhenIdle(const Reading& reading)
{
    const std::uint8_t flags = reading.identity.bMoreDeviceFlags;
    if ((flags & kPredictionSupportedAndEnabled) == kPredictionSupportedAndEnabled && (flags & kFailurePredicted))
        return ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    return blockCount(reading.drive, reading.identity) != 0 ? ATTR_VALUE_STATUS_OK : ATTR_VALUE_STATUS_SIZE_NOT_VALID;
}

void publishEraseProgress(Core::Device& drive, const EraseProgress& progress)
{
    drive.AddAttribute(ATTR_NAME_STATUS, progress.status);
    drive.AddAttribute(ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
    drive.AddAttribute(ATTR_NAME_ERASE_PATTERN, progress.pattern);
    drive.AddAttribute(ATTR_NAME_ERASE_PERCENT_COMPLETE, progress.percent);
}

/// Yields whether the drive is sanitizing itself, which its controller does not know.
bool publishRunningSanitize(Core::Device& drive, Sanitize& sanitize)
{
    const EraseProgress progress = sanitize.usesControllerErase() ? EraseProgress{} : sanitize.getEraseStatus();
    const bool isRunning = progress.status == ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    drive.SetOrRemove(ATTR_NAME_SANITIZE_ERASE_RUNNING, isRunning, ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
    if (isRunning)
        publishEraseProgress(drive, progress);
    return isRunning;
}

/// Publishes the first of the conditions that matter more than an erase, and yields whether there is one.
bool publishOverridingStatus(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    if (!(identity.bDeviceFlags & kPresent) && !(identity.wExtraDeviceFlags & kErasing)) {
        publishFailedStatus(reading);
    } else if (isWornOut(identity)) {
        drive.AddAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    } else if (identity.bORXSupport != 0) {
        drive.AddAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_SUPPORTED);
        drive.AddAttribute(ATTR_NAME_ORX_SUPPORT, Schema::ArrayController::ToORXSupportValue(identity.bORXSupport));
    } else if (drive.IsAttributeTrue(ATTR_NAME_TRANSIENT_DATA_DRIVE)) {
        drive.AddAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE);
    } else {
        return false;
    }
    return true;
}

} // namespace

void publishStatus(const Reading& reading, Sanitize& sanitize)
{
    const bool isSanitizing = publishRunningSanitize(reading.drive, sanitize);
    if (publishOverridingStatus(reading) || isSanitizing)
        return;

    if (reading.identity.wExtraDeviceFlags & kErasing)
        publishEraseProgress(reading.drive, sanitize.getControllerEraseStatus());
    else
        reading.drive.AddAttribute(ATTR_NAME_STATUS, statusWhenIdle(reading));
}

void publishFailedStatus(const Reading& reading)
{
    const bool wasPredicted = reading.identity.bLastFailureReason == kPredictiveSpareActivation;
    reading.drive.AddAttribute(ATTR_NAME_STATUS,
                               wasPredicted ? ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA : ATTR_VALUE_STATUS_FAILED);
}

} // namespace Operations::DriveInfo
