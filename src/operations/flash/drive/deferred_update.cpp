#include "operations/flash/drive/deferred_update.h"

#include "commands/bmic/controller_commands.h"
#include "commands/scsi/download_commands.h"
#include "common/debug_log.h"
#include "core/device_queries.h"
#include "operations/flash/download_request.h"
#include "operations/flash/drive/drive_firmware.h"
#include "operations/flash/drive/physical_drive_tarsel.h"
#include "operations/flash/flash_log.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;
using Common::DebugLog;

namespace Operations {
namespace {

constexpr std::size_t kSegmentSize = sizeof(TARSEL_DDFF_CHUNK);
constexpr std::uint32_t kAdvertisedMaxTransferSize = 131072;
constexpr std::uint32_t kUpdateAtNextReboot = 2;

using StatusCommand = SensePhysicalDriveCommand<SenseDeferredUpdateStatusTrait>;

class SegmentCommand : public SetControllerCommand<WriteDeferredUpdateTrait> {
public:
    /// Segments count from 1, and the last is filled up with zeros.
    SegmentCommand(std::uint16_t deviceNumber, std::uint8_t number, std::uint8_t count, Common::ByteView bytes)
        : SetControllerCommand(payloadOf<WriteDeferredUpdateTrait>(bytes, kSegmentSize))
    {
        addressPhysicalDrive(deviceNumber, count, number);
    }
};

bool hasController(Schema::PhysicalDrive& drive)
{
    return Core::findAncestor(drive, ATTR_VALUE_TYPE_ARRAY_CONTROLLER) != nullptr;
}

Core::FilterReturn checkDeferredFlashSupport(Schema::PhysicalDrive& drive)
{
    if (auto status = FilterControllerStatus().Apply(drive); !status)
        return status;

    const std::string version = findController(drive)->GetValueFor(ATTR_NAME_DDFF_VERSION);
    const bool isOutOfReach =
        !isSasDrive(drive) && (version == ATTR_VALUE_DDFF_VERSION_SAS_ONLY ||
                               (version == ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA && !isSataDrive(drive)));
    return Core::available()
        .refuseIf(version.empty(), ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE)
        .refuseIf(isOutOfReach, ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF);
}

/// Whether the host has the drive to itself, now or after the reboot at which the update would run.
bool belongsToHost(Schema::PhysicalDrive& drive)
{
    const auto controller = findController(drive);
    if (drive.HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE, {ATTR_VALUE_DRIVE_TYPE_4KN, ATTR_VALUE_DRIVE_TYPE_HBA_MODE,
                                                          ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING}) ||
        controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA) ||
        controller->HasAttributeValue(ATTR_NAME_PENDING_CONTROLLER_MODE, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA))
        return true;

    const Core::DeviceList ports = Core::findAssociated(drive, ASSOCIATION_PORT_DEVICE);
    const auto isPortIn = [&](std::string_view mode, std::string_view pendingMode) {
        return !ports.empty() && (ports.front()->HasAttributeValue(ATTR_NAME_PORT_MODE, mode) ||
                                  ports.front()->HasAttributeValue(ATTR_NAME_PENDING_PORT_MODE, pendingMode));
    };
    return isPortIn(ATTR_VALUE_PORT_MODE_HBA, ATTR_VALUE_PENDING_PORT_MODE_HBA) ||
           (drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
            isPortIn(ATTR_VALUE_PORT_MODE_MIXED, ATTR_VALUE_PENDING_PORT_MODE_MIXED));
}

void logListing(const std::string& listing)
{
    constexpr std::size_t kPieceLength = 2046;
    for (std::size_t offset = 0; offset < listing.size(); offset += kPieceLength)
        DebugLog::print(kFlashDumpLog, "\n%s", listing.substr(offset, kPieceLength).c_str());
}

Core::OperationReturn transferPackage(Schema::PhysicalDrive& drive, Common::ByteView package)
{
    constexpr int kBlockSize = 512;

    const FirmwareChunks segments = cutIntoChunks(package, kSegmentSize);
    const auto size = static_cast<int>(package.size());
    const auto count = static_cast<int>(segments.size());
    DebugLog::print(kFlashDumpLog, "size:%d padded:%d chunksize:%d chunks:%d\n", size,
                    (size + kBlockSize - 1) / kBlockSize * kBlockSize, static_cast<int>(kSegmentSize), count);

    Core::OperationReturn result;
    for (int number = 1; number <= count && result; ++number) {
        SegmentCommand command(drive.GetDeviceNumber(), number, count, segments[number - 1].bytes);
        executeAndReport(command, drive, result);
        DebugLog::print(kFlashDumpLog,
                        result ? "Tarsel segment %d/%d transferred" : "Tarsel segment %d/%d transfer FAILED", number,
                        count);
    }
    return result;
}

Core::OperationReturn queueUpdateOnReboot(Schema::PhysicalDrive& drive)
{
    DebugLog::write(kFlashLog, "Queuing update on next reboot");
    SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait> command(drive.GetDeviceNumber());
    Common::storeLittleEndian(command.buffer().bytes(), 0, sizeof kUpdateAtNextReboot, kUpdateAtNextReboot);

    Core::OperationReturn result;
    executeAndReport(command, drive, result);
    return result;
}

/// Tells without building it, which a tiny transfer size would make enormous, that a package cannot fit.
bool isSurelyTooLarge(const Tarsel::Download& download)
{
    const std::size_t transfers = download.image.size() / download.transferSize();
    return sizeof(TARSEL_DDFF_FIXED) + transfers * sizeof(DDFF_SCSI_INST) + download.image.size() >
           kMaxDeferredUpdateBytes;
}

Core::OperationReturn readDownload(const Core::DeviceOperation& operation, Tarsel::Download& download)
{
    download.mode = operation.getArgumentNumber(ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kUsualDriveMode);
    download.chunkSize = operation.getArgumentNumber(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, kUsualDriveTransferSize);
    if (download.mode == kDownloadThenActivate) // A package activates every deferred download.
        download.mode = WriteBufferMode::kChunksDeferred;

    if (auto given = readImageBuffer(operation, kMaxDeferredUpdateBytes, download.image); !given)
        return given;
    if (download.image.empty())
        return Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);
    if (download.transferSize() == 0)
        return Core::invalidArgument(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE);
    return isSurelyTooLarge(download) ? Core::invalidArgument(ATTR_NAME_BUFFER_SIZE) : Core::success();
}

/// Asks the drive how it takes new firmware, so it needs the arguments checked first.
Core::OperationReturn buildPackage(Schema::PhysicalDrive& drive, const Tarsel::Download& download, Tarsel& package)
{
    const bool fits = package.build(drive.GetSelf(), download) && package.getPackageSize() <= kMaxDeferredUpdateBytes;
    return fits ? Core::success() : Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);
}

} // namespace

Core::FilterReturn PhysicalDriveWriteDeferredUpdate::availability(Schema::PhysicalDrive& drive) const
{
    if (auto supported = checkDeferredFlashSupport(drive); !supported)
        return supported;
    return Core::available()
        .require(drive.HasAttribute(ATTR_NAME_DRIVE_TYPE), ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE)
        .refuseIf(belongsToHost(drive), ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA);
}

void PhysicalDriveWriteDeferredUpdate::describeArguments(Schema::PhysicalDrive&, Core::Capability& root)
{
    describeImageBuffer(root, EmptyImage::Refused);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, kAdvertisedMaxTransferSize, kUsualDriveTransferSize,
                       Core::kDefaultAndCurrent);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_BUFFER_MODE, UINT8_MAX, kUsualDriveMode, Core::kDefaultAndCurrent);
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result = stageUpdate(drive);
    logFlashOutcome(result);
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::stageUpdate(Schema::PhysicalDrive& drive) const
{
    Tarsel::Download download;
    if (auto given = readDownload(*this, download); !given)
        return given;
    if (!hasController(drive))
        return Core::failure();

    PhysicalDriveTarsel package;
    if (auto built = buildPackage(drive, download, package); !built)
        return built;

    DebugLog::write(kFlashLog, "Flash Started Tarsel Deferred");
    if (auto transferred = transferPackage(drive, package.getPackage()); !transferred) {
        logListing(package.toString());
        return transferred;
    }
    return queueUpdateOnReboot(drive);
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::logDeferredUpdateStatus(Schema::PhysicalDrive& drive)
{
    StatusCommand command(drive.GetDeviceNumber());
    Core::OperationReturn result;
    if (executeAndReport(command, drive, result)) {
        DebugLog::write(kFlashDumpLog, "Sense Deferred Update Status DUMP:");
        logListing(Tarsel::describePackage(Common::bytesOf(command.payload())));
    } else {
        DebugLog::write(kFlashLog, "Sense Deferred Update Status FAILED");
    }
    return result;
}

Core::FilterReturn SenseDeferredUpdate::availability(Schema::PhysicalDrive& drive) const
{
    return checkDeferredFlashSupport(drive);
}

void SenseDeferredUpdate::describeArguments(Schema::PhysicalDrive&, Core::Capability& root)
{
    describeImageBuffer(root, EmptyImage::Allowed);
}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    if (auto given = requireImageBuffer(*this); !given)
        return given;
    if (getArgumentNumber<std::uint32_t>(ATTR_NAME_BUFFER_SIZE) != sizeof(SENSE_DEFERRED_UPDATE_STATUS))
        return Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);
    // The caller's buffer travels as a number among the arguments.
    auto* const status = reinterpret_cast<SENSE_DEFERRED_UPDATE_STATUS*>( // NOLINT(performance-no-int-to-ptr)
        getArgumentNumber<std::uintptr_t>(ATTR_NAME_BUFFER_ADDRESS));
    if (!status)
        return Core::invalidArgument(ATTR_NAME_BUFFER_ADDRESS);
    if (!hasController(drive))
        return Core::failure();

    StatusCommand command(drive.GetDeviceNumber());
    Core::OperationReturn result;
    if (executeAndReport(command, drive, result))
        *status = command.payload();
    return result;
}

} // namespace Operations
