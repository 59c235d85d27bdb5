#pragma once

// Downloads from the caller's memory straight to a drive. One that fails halfway is not undone, and the drive's
// attributes stay as they were until it is refreshed.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/physical_drive.h"
#include "schema/drive/tape_drive.h"

namespace Operations {

/// What a drive gets when the caller names no WRITE BUFFER mode, and no transfer size.
inline constexpr std::uint8_t kUsualDriveMode = 0x07;
inline constexpr std::uint32_t kUsualDriveTransferSize = 32768;

bool isSasDrive(const Core::AttributeSource& drive);
bool isSataDrive(const Core::AttributeSource& drive);

/// Uses DOWNLOAD MICROCODE when an ATA subcommand is given, whatever the drive's interface; otherwise WRITE BUFFER.
class WriteFlashPhysicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Schema::PhysicalDrive& drive) const override;
    void describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

private:
    Core::OperationReturn flashByWriteBuffer(SCSIDevice& drive, std::uint8_t mode) const;
    Core::OperationReturn flashByMicrocode(SCSIDevice& drive, std::uint8_t subcommand) const;
};

class WriteFlashTapeDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_TAPE_DRIVE, Schema::TapeDrive> {
public:
    Core::FilterReturn availability(Schema::TapeDrive& drive) const override;
    void describeArguments(Schema::TapeDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::TapeDrive& drive) override;

private:
    Core::OperationReturn flashByWriteBuffer(SCSIDevice& drive, std::uint8_t mode) const;
};

} // namespace Operations
