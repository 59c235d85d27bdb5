#include "operations/flash/drive/drive_firmware.h"

#include "commands/execute_and_report.h"
#include "commands/scsi/download_commands.h"
#include "common/debug_log.h"
#include "operations/flash/download_request.h"
#include "operations/flash/flash_log.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;
using Common::DebugLog;

namespace Operations {
namespace {

namespace Scsi = WriteBufferMode;
namespace Ata = MicrocodeMode;

constexpr std::uint8_t kDiskWholeModes[] = {Scsi::kWholeAndSave};
constexpr std::uint8_t kDiskChunkedModes[] = {Scsi::kChunksAndSave, Scsi::kChunksDeferred};
constexpr DownloadRules kDiskRules{kDiskWholeModes, kDiskChunkedModes, kWriteBufferFields, kUsualDriveTransferSize,
                                   EmptyImage::Refused};

constexpr std::uint8_t kAtaWholeModes[] = {Ata::kWholeAndSave};
constexpr std::uint8_t kAtaChunkedModes[] = {Ata::kChunksAndSave, Ata::kChunksDeferred};
constexpr DownloadRules kAtaRules{kAtaWholeModes, kAtaChunkedModes, kMicrocodeFields, kUsualDriveTransferSize,
                                  EmptyImage::Refused};

constexpr std::uint8_t kTapeWholeModes[] = {Scsi::kWhole, Scsi::kWholeAndSave};
constexpr std::uint8_t kTapeChunkedModes[] = {Scsi::kChunks, Scsi::kChunksAndSave, Scsi::kChunksDeferred};
constexpr DownloadRules kTapeRules{kTapeWholeModes, kTapeChunkedModes, kWriteBufferFields, kUsualDriveTransferSize,
                                   EmptyImage::Refused};

constexpr char kActivatingByWriteBuffer[] = "Activating firmware SCSI WRITE BUFFER";

/// `send(request, result)` executes one download command; the activation is one without an image.
template <typename Send>
Core::OperationReturn download(const Core::DeviceOperation& operation, std::uint8_t mode, const DownloadRules& rules,
                               std::string_view activationMessage, Send send)
{
    static_assert(Scsi::kActivate == Ata::kActivate);

    DownloadRequest request;
    Core::OperationReturn result = readDownloadRequest(operation, mode, rules, request);
    if (result)
        send(request, result);
    if (result && request.activatesAfterwards) {
        DebugLog::write(kFlashLog, activationMessage);
        send(DownloadRequest{.mode = Scsi::kActivate}, result);
    }
    return result;
}

void describeWriteBuffer(Core::Capability& root)
{
    describeImageBuffer(root, EmptyImage::Refused);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_BUFFER_MODE, UINT8_MAX, kUsualDriveMode, Core::kDefaultAndCurrent);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, UINT32_MAX, kUsualDriveTransferSize,
                       Core::kDefaultAndCurrent);
}

void logStatus(const SCSIStatus& status)
{
    DebugLog::print(kFlashLog,
                    "\nLowLevelStatus...%d\nCommandStatus....0x%X\nScsiStatus.......0x%02X\nSenseKey.........0x%02X\n"
                    "ASC..............0x%02X\nASCQ.............0x%02X\n",
                    status.getLowLevelStatus(), status.getCommandStatus(), status.getScsiStatus(), status.getSenseKey(),
                    status.getASC(), status.getASCQ());
}

} // namespace

bool isSasDrive(const Core::AttributeSource& drive)
{
    return drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD});
}

bool isSataDrive(const Core::AttributeSource& drive)
{
    return drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD});
}

Core::FilterReturn WriteFlashPhysicalDrive::availability(Schema::PhysicalDrive& drive) const
{
    return FilterControllerStatus().Apply(drive);
}

void WriteFlashPhysicalDrive::describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root)
{
    describeWriteBuffer(root);
    if (isSataDrive(drive))
        describeNumberUpTo(root, ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, UINT8_MAX,
                           std::uint8_t{Ata::kChunksAndSave}, Core::kDefault);
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    const bool isAta = hasArgument(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND);
    const auto mode = isAta ? getArgumentNumber<std::uint8_t>(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND)
                            : getArgumentNumber(ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kUsualDriveMode);
    if (auto given = requireImageFor(*this, mode); !given)
        return given;
    return concludeFlash(drive, isAta ? flashByMicrocode(drive, mode) : flashByWriteBuffer(drive, mode));
}

Core::OperationReturn WriteFlashPhysicalDrive::flashByWriteBuffer(SCSIDevice& drive, std::uint8_t mode) const
{
    const auto send = [&](const DownloadRequest& request, Core::OperationReturn& result) {
        FlashPhysicalDriveFirmware command(request.mode, request.image, request.transferSize, 0);
        executeAndReport(command, drive, result);
    };
    DebugLog::print(kFlashLog, "Flash started SCSI WRITE BUFFER - mode:0x%02X", mode);
    return download(*this, mode, kDiskRules, kActivatingByWriteBuffer, send);
}

Core::OperationReturn WriteFlashPhysicalDrive::flashByMicrocode(SCSIDevice& drive, std::uint8_t subcommand) const
{
    const auto send = [&](const DownloadRequest& request, Core::OperationReturn& result) {
        FlashATAPhysicalDriveFirmware command(request.mode, request.image, request.transferSize);
        executeAndReport(command, drive, result);
    };
    DebugLog::print(kFlashLog, "Flash started ATA DOWNLOAD UCODE - mode:0x%02X", subcommand);
    return download(*this, subcommand, kAtaRules, "Activating firmware ATA DOWNLOAD UCODE", send);
}

Core::FilterReturn WriteFlashTapeDrive::availability(Schema::TapeDrive& drive) const
{
    return FilterControllerStatus().Apply(drive);
}

void WriteFlashTapeDrive::describeArguments(Schema::TapeDrive&, Core::Capability& root)
{
    describeWriteBuffer(root);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_BUFFER_ID, UINT8_MAX, std::uint8_t{0}, Core::kDefaultAndCurrent);
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& drive)
{
    const auto mode = getArgumentNumber(ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kUsualDriveMode);
    if (auto given = requireImageFor(*this, mode); !given)
        return given;
    return concludeFlash(drive, flashByWriteBuffer(drive, mode));
}

Core::OperationReturn WriteFlashTapeDrive::flashByWriteBuffer(SCSIDevice& drive, std::uint8_t mode) const
{
    const auto bufferId = getArgumentNumber<std::uint8_t>(ATTR_NAME_SCSI_WRITE_BUFFER_ID);
    const auto send = [&](const DownloadRequest& request, Core::OperationReturn& result) {
        FlashPhysicalDriveFirmware command(request.mode, request.image, request.transferSize, bufferId);
        executeAndReport(command, drive, result);
        logStatus(command);
    };
    DebugLog::print(kFlashLog, "Flash started SCSI WRITE BUFFER - mode:0x%02X id:0x%02X", mode, bufferId);
    return download(*this, mode, kTapeRules, kActivatingByWriteBuffer, send);
}

} // namespace Operations
