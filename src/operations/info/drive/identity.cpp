// What a drive is, which firmware it runs, and which controller configured it.
#include "common/containers.h"
#include "common/hex.h"
#include "common/numbers.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/drive/ris_reader.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;
using namespace PhysicalDriveFlag;

namespace Operations::DriveInfo {
namespace {

enum DeviceType : std::uint8_t { kParallelScsi, kSata, kSas };
enum EvenMoreDeviceFlag : std::uint8_t { kNcqCapable = 1 << 6, kNcqEnabled = 1 << 7 };

constexpr std::size_t kWwidLength = 8;
constexpr std::uint32_t kNonRotating = 1;

/// One drive model whose early firmware the controllers do not know to be faulty. The model is "ATA", blanks up to
/// eight characters, and the model number; while it is empty, the rule applies to no drive.
constexpr struct {
    std::string_view model = "";
    std::string_view faultyRevisions[3] = {"VXG1", "VXG2", "VXG3"};
    std::string_view minimumGoodRevision = "VXG6";
} kFirmwareAdvisory;

constexpr Core::FlagBit kWriteBufferModes[] = {
    {kWriteBufferModeD, ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D},
    {kWriteBufferModeE, ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E},
    {kWriteBufferMode7, ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7},
    {kWriteBufferMode5, ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5},
};

/// The texts stay as the drive pads them.
void publishNames(Core::Device& drive, const PHYSICAL_DRIVE_STATUS& identity)
{
    drive.AddAttribute(ATTR_NAME_DRIVE_MODEL, fieldText(identity.sDriveModel));
    drive.AddAttribute(ATTR_NAME_SERIAL_NUMBER, fieldText(identity.sDriveSerialNumber));
    drive.AddAttribute(ATTR_NAME_WWID, bytesToHex(identity.bWWID, kWwidLength));
    drive.AddAttribute(ATTR_NAME_FIRMWARE_REVISION, fieldText(identity.sDriveFirmwareRevision));
}

void publishRotationalSpeed(Core::Device& drive, const PHYSICAL_DRIVE_STATUS& identity)
{
    if (identity.dwRPM <= kNonRotating || identity.bDeviceType > kSas)
        return;
    const std::uint32_t toNearestHundred = (identity.dwRPM + 50) / 100 * 100;
    drive.AddAttribute(ATTR_NAME_ROTATIONAL_SPEED, Common::toString(toNearestHundred));
}

void publishCommandQueuing(Core::Device& drive, const PHYSICAL_DRIVE_STATUS& identity)
{
    if (identity.bDeviceType != kSata)
        return;
    const bool isCapable = identity.bEvenMoreDeviceFlags & kNcqCapable;
    drive.SetFlag(ATTR_NAME_NCQ_CAPABLE, isCapable);
    if (isCapable)
        drive.SetFlag(ATTR_NAME_NCQ_ENABLED, identity.bEvenMoreDeviceFlags & kNcqEnabled);
}

void publishMultiDomainStatus(Core::Device& drive, const PHYSICAL_DRIVE_STATUS& identity)
{
    if (identity.bRedundantPathPresentMap == 0)
        return;
    drive.SetAttribute(ATTR_NAME_MULTI_DOMAIN_STATUS, identity.bRedundantPathFailureMap != 0
                                                          ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                          : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
}

std::string minimumGoodRevision(const PHYSICAL_DRIVE_STATUS& identity, std::string_view revision)
{
    const std::string reported = Trim(viewOf(identity.sMinimumGoodFirmwareRevision).rawText());
    const std::string model = Trim(viewOf(identity.sDriveModel).rawText());
    const bool isAdvised = !model.empty() && model == kFirmwareAdvisory.model &&
                           Common::contains(kFirmwareAdvisory.faultyRevisions, revision);
    return reported.empty() && isAdvised ? std::string(kFirmwareAdvisory.minimumGoodRevision) : reported;
}

} // namespace

void publishIdentity(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    publishNames(drive, identity);
    publishRotationalSpeed(drive, identity);
    publishCommandQueuing(drive, identity);
    publishMultiDomainStatus(drive, identity);

    drive.AddAttribute(ATTR_NAME_STAMPED,
                       identity.bZelmarDriveStamped ? ATTR_VALUE_STAMPED_YES : ATTR_VALUE_STAMPED_NO);
    drive.AddAttribute(ATTR_NAME_LAST_FAILURE_REASON,
                       Schema::PhysicalDrive::ToLastFailureReasonValue(identity.bLastFailureReason));
    drive.AddAttribute(ATTR_NAME_PHY_COUNT, Common::toString(identity.wPHYCount));
    drive.SetFlag(ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, identity.wExtraDeviceFlags & kUnsupportedConfigMember);
    if (controller.IsAttributeTrue(ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED))
        drive.SetFlag(ATTR_NAME_RPI_CAPABLE, identity.wExtraDeviceFlags & kRapidParityCapable);
}

void publishFirmwareCheck(const Reading& reading)
{
    const std::string revision = Trim(viewOf(reading.identity.sDriveFirmwareRevision).rawText());
    const std::string minimum = minimumGoodRevision(reading.identity, revision);
    reading.drive.AddAttribute(ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, minimum);
    reading.drive.SetFlag(ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, revision < minimum);
}

void publishWriteBufferModes(const Reading& reading)
{
    for (const auto& [mask, name] : kWriteBufferModes)
        reading.drive.SetOrRemove(name, reading.identity.dwMiscDriveFlags & mask, Core::flagValue(name, true));
}

void publishReservedInfoSector(Schema::PhysicalDrive& drive)
{
    const RISReader sector(drive);
    const bool isValid = sector.isValid();
    drive.SetFlag(ATTR_NAME_RIS_VALID, isValid);
    if (!isValid)
        return;

    drive.SetAttribute(ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, sector.creatingControllerSerialNumber());
    drive.SetAttribute(ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, sector.driveBox());
    drive.SetAttribute(ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY, sector.driveBay());
    drive.SetAttribute(ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX, sector.driveIndex());
}

} // namespace Operations::DriveInfo
