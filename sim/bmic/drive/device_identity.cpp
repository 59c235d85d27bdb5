// What a controller says of one device behind it.
#include "sim/bmic/drive/device_identity.h"

#include "commands/payloads/inquiry.h"
#include "commands/payloads/physical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/bmic/modes.h"
#include "sim/bmic/volume/status.h"
#include "sim/devices/firmware_download.h"
#include "sim/devices/tape_recovery.h"
#include "sim/model/stored_state.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::uint8_t kNone = 0xFF;

enum DeviceFlags : std::uint8_t { kDiskPresent = 0x01, kNonDiskPresent = 0x02 };
enum MoreDeviceFlags : std::uint8_t {
    kPredictsFailures = 0x05,
    kFailurePredicted = 0x02,
    kOnExternalPort = 0x10,
    kDataDrive = 0x20,
    kSpareDrive = 0x40,
};
enum ExtraDeviceFlags : std::uint16_t {
    kSolidState = 1 << 5,
    kWornOut = 1 << 9,
    kWearGauge = 1 << 10,
    kRapidParityCapable = 1 << 14
};
enum MiscDriveFlags : std::uint32_t { kEveryDownloadMode = 0x3C, kHoldsMetadata = 0x80 };
enum InterfaceCode : std::uint8_t { kSata = 1, kSas = 2, kExpanderCode = 5, kSepCode = 6, kControllerCode = 7 };

constexpr std::uint8_t kQueuesCommands = 0xC0; // bEvenMoreDeviceFlags
constexpr std::uint8_t kLinkRate6G = 10;
constexpr std::uint8_t kLinkRate12G = 11;
constexpr std::uint8_t kUnitSerialNumberPage = 0x80;
constexpr std::size_t kVendorWidth = 8;
constexpr std::size_t kProductWidth = 16;

struct KindCodes {
    DeviceKind kind;
    InterfaceCode interface;
    std::uint8_t peripheralType;
    unsigned phys;
};

constexpr KindCodes kKinds[] = {
    {DeviceKind::Disk, kSas, 0x00, 2},
    {DeviceKind::Tape, kSas, 0x01, 1},
    {DeviceKind::Sep, kSepCode, 0x0D, 1},
    {DeviceKind::Expander, kExpanderCode, 0x1F, 8},
    {DeviceKind::ExternalController, kControllerCode, 0x0C, 4},
};

const KindCodes& codesOf(const Device& device)
{
    return *std::ranges::find(kKinds, device.kind, &KindCodes::kind);
}

void putNames(const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    std::string vendor = device.vendor;
    vendor.resize(kVendorWidth, ' ');
    std::string product = device.model;
    if (device.kind == DeviceKind::Sep) // As in its INQUIRY data, with which the host compares it.
        product.resize(kProductWidth, ' ');
    setText(status.sDriveModel, vendor + product);
    setText(status.sDriveSerialNumber, device.serial);
    setText(status.sDriveFirmwareRevision, device.firmware);
    putBytes(status.bWWID, 0, device.sasAddress);
    putBytes(status.bDeviceUniqueID, 0, device.sasAddress);
}

void putPlace(const Controller& controller, const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    setText(status.sPhysicalPort, device.port);
    setText(status.bLongConnectorName, device.port);
    status.bPhysicalBox = device.box;
    status.bPhysicalBay = device.bay;
    const auto box = std::ranges::find_if(controller.enclosures, [&](const Enclosure& e) { return e.holds(device); });
    status.bBoxIndex = box - controller.enclosures.begin();

    std::ranges::fill(status.bConnectorInfo, kNone);
    status.bConnectorInfo[0] = connectionOf(controller, device.port).value_or(kNone);
    status.bConnectorInfo[1] = connectionOf(controller, device.state<DeviceCondition>().secondPort).value_or(kNone);
    status.bConnectorMode = static_cast<std::uint8_t>(runningMode(controller, device));
    if (isExternal(device))
        status.bMoreDeviceFlags |= kOnExternalPort;
}

void putLinks(const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    const bool sata = device.isDisk() && device.isSata();
    const unsigned phys = sata ? 1 : codesOf(device).phys;
    status.bDeviceType = sata ? kSata : codesOf(device).interface;
    status.bEvenMoreDeviceFlags = sata ? kQueuesCommands : 0;
    status.wPHYCount = phys;
    std::fill_n(status.bPHYConnectedDeviceType, phys, kNone);
    std::fill_n(status.bMaxLinkRate, phys, sata ? kLinkRate6G : kLinkRate12G);

    // Only the first phy has a link.
    status.bPHYConnectedDeviceType[0] = kControllerCode;
    status.bNegotiatedLinkRate[0] = status.bMaxLinkRate[0];
}

void putCapacity(const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    // In 512-byte sectors, as the controller counts everything, whatever the drive's block size.
    const std::uint64_t sectors = device.sectorsPerBlock();
    status.wLogicalBlockSize = device.blockSize;
    status.dwTotalBlocks = saturated(device.blocks * sectors);
    status.qwBIGTotalBlockCount = device.blocks * sectors;
    status.dwReservedBlocks = saturated(device.reservedBlocks * sectors);
    status.qwRISStartingLBA = device.usableBlocks() * sectors;
    status.dwRISSize = saturated(device.reservedBlocks * sectors);
    status.bLogicalBlocksPerPhysicalBlock = device.state<DeviceCondition>().physicalBlockExponent;
    status.dwRPM = device.rotationRate();
}

/// A drive that a transformation is leaving stays a data drive until the end.
bool holdsData(const Controller& controller, const Device& device)
{
    const auto isLeaving = [&](const LogicalDrive& drive) {
        const auto& original = drive.state<Progress>().originalDrives;
        return isTransforming(drive) && std::count(original.begin(), original.end(), device.number) != 0;
    };
    return controller.isDataDrive(device.number) ||
           std::any_of(controller.logicalDrives.begin(), controller.logicalDrives.end(), isLeaving);
}

void putDiskCondition(const Controller& controller, const Device& device, PHYSICAL_DRIVE_STATUS& status)
{
    const auto& condition = device.state<DeviceCondition>();
    status.bZelmarDriveStamped = condition.stamped;
    status.bLastFailureReason = condition.failureReason;
    status.bCurrentTemperature = condition.temperature;
    status.bMoreDeviceFlags |= kPredictsFailures | (condition.predictiveFailure ? kFailurePredicted : 0) |
                               (holdsData(controller, device) ? kDataDrive : 0) |
                               (controller.isSpareDrive(device.number) ? kSpareDrive : 0);
    status.dwMiscDriveFlags = kEveryDownloadMode | (condition.holdsMetadata ? kHoldsMetadata : 0U);
    status.wExtraDeviceFlags = (condition.rapidParityCapable ? kRapidParityCapable : 0) |
                               (device.isSolidState() ? kSolidState | kWearGauge : 0) |
                               (condition.wornOut ? kWornOut : 0);
    status.wPowerOnHours = condition.powerOnHours;
    status.wPercentEnduranceUsed = condition.enduranceUsed;
}

/// A number without a device is no error: the controller answers that nothing is present, anywhere.
PHYSICAL_DRIVE_STATUS absentDevice()
{
    PHYSICAL_DRIVE_STATUS status{};
    setText(status.sPhysicalPort, "??");
    status.bPhysicalBox = kNone;
    status.bPhysicalBay = kNone;
    std::ranges::fill(status.bConnectorInfo, kNone);
    return status;
}

Outcome identifyDevice(BmicRequest& request)
{
    const Controller& controller = request.controller;
    if (request.physicalDriveNumber() >= controller.maxPhysicalDrives)
        return noSuchDevice();
    const Device* device = request.physicalDrive();
    if (!device || isRestarting(*device, request.machine))
        return request.answerWith(absentDevice());

    PHYSICAL_DRIVE_STATUS status{};
    if (!device->failed)
        status.bDeviceFlags = countsAsDisk(controller, *device) ? kDiskPresent : kNonDiskPresent;
    putNames(*device, status);
    putPlace(controller, *device, status);
    putLinks(*device, status);
    if (device->isDisk()) {
        putCapacity(*device, status);
        putDiskCondition(controller, *device, status);
    }
    AmendDeviceIdentity::run(controller, *device, status);
    return request.answerWith(status);
}

std::uint8_t reportedPeripheralType(const Device& device)
{
    return device.state<TapeRecovery>().enabled ? TapeRecovery::kPeripheralType : codesOf(device).peripheralType;
}

template <typename InquiryData>
void putInquiry(const Device& device, InquiryData& data)
{
    data.deviceInfo.bDeviceType = reportedPeripheralType(device);
    setText(data.sVendorID, device.vendor, ' ');
    setText(data.sProductID, device.model, ' ');
    setText(data.sProductRevisionLevel, device.firmware, ' ');
}

Outcome specialInquiry(BmicRequest& request)
{
    const Device* device = request.physicalDrive();
    if (!device)
        return noSuchDevice();

    PASS_THROUGH_SPECIAL_INQUIRY answer{};
    answer.dwNumberInquiryCommands = 3;
    putInquiry(*device, answer.standardInquiryResponse);
    putInquiry(*device, answer.zelmarInquiryResponse);
    if (device->kind == DeviceKind::Tape)
        setText(answer.standardInquiryResponse.bVendorSpecific2, "DR-10");

    SCSI_DEVICE_INFORMATION& page = answer.deviceInformationResponse;
    page.bDeviceType = reportedPeripheralType(*device);
    page.bPageCode = kUnitSerialNumberPage;
    page.bPageLength = device->serial.size();
    setText(page.sSerialNumber, device->serial);
    return request.answerWith(answer);
}

Outcome failDrive(BmicRequest& request)
{
    constexpr std::uint8_t kFailedByCommand = 4;
    Device* device = request.controller.findDevice(request.payload<FAIL_PHYSICAL_DRIVE_OPERATION>().wPhysicalDrive);
    if (!device || !device->isDisk())
        return rejected("no such disk");

    device->failed = true;
    device->state<DeviceCondition>().failureReason = kFailedByCommand;
    return good();
}

const StoredState<Device, DeviceCondition> kStored;

const BmicCommands kCommands{
    {0x15, Direction::In, identifyDevice},
    {0x92, Direction::In, specialInquiry},
    {0xF1, Direction::Out, failDrive, sizeof(FAIL_PHYSICAL_DRIVE_OPERATION)},
};

} // namespace

void DeviceCondition::describe(Keys& keys)
{
    keys("stamped", stamped);
    keys("predictiveFailure", predictiveFailure);
    keys("failureReason", failureReason);
    keys("temperature", temperature);
    keys("physicalBlockExponent", physicalBlockExponent);
    keys("holdsMetadata", holdsMetadata);
    keys("secondPort", secondPort);
    keys("powerOnHours", powerOnHours);
    keys("enduranceUsed", enduranceUsed);
    keys("wornOut", wornOut);
    keys("rapidParityCapable", rapidParityCapable);
    keys("powerCycles", powerCycles);
    keys("ratedWorkload", ratedWorkload);
    keys("blocksRead", blocksRead);
    keys("blocksWritten", blocksWritten);
    keys("deviceStatistics", deviceStatistics);
}

bool countsAsDisk(const Controller& controller, const Device& device)
{
    return device.isDisk() &&
           (device.blockSize == BlockStore::kSectorSize || supports(controller, Feature::NativeBlocks4K));
}

bool isExternal(const Device& device)
{
    return device.port.ends_with('E');
}

} // namespace Sim
