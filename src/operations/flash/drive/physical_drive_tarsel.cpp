#include "operations/flash/drive/physical_drive_tarsel.h"

#include "commands/scsi/download_commands.h"
#include "commands/scsi/inquiry_commands.h"
#include "common/text.h"
#include "operations/flash/drive/drive_firmware.h"
#include "operations/flash/drive/tarsel_instructions.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::uint16_t kSleepBeforeReset = 10000;
constexpr std::uint16_t kSleepBeforeStart = 2000;

constexpr std::size_t kRevisionLength = 4;

/// The ACTIVATE MICROCODE field of the extended inquiry data. Its fourth value is reserved.
enum class Activation { Unknown = 0, AtOnce = 1, AfterReset = 2 };

bool conformsToSpc4(Schema::PhysicalDrive& drive)
{
    constexpr std::size_t kVersionByte = 2;
    constexpr std::uint8_t kSpc4 = 0x06;

    ReportStandardInquiry inquiry;
    return inquiry.execute(drive) && inquiry.reply()[kVersionByte] == kSpc4;
}

Activation activationOf(Schema::PhysicalDrive& drive)
{
    constexpr std::size_t kActivationByte = 4;
    constexpr unsigned kActivationShift = 6;

    if (!conformsToSpc4(drive) || isSataDrive(drive))
        return Activation::AtOnce;

    VPDPage86 page;
    if (!drive.HasAttribute(ATTR_NAME_INTERFACE) || !page.execute(drive))
        return Activation::Unknown;
    return static_cast<Activation>(page.reply()[kActivationByte] >> kActivationShift);
}

} // namespace

using PhysicalDriveTarsel = PhysicalDriveWriteDeferredUpdate::PhysicalDriveTarsel;

void PhysicalDriveTarsel::buildInstructions(const Download& download)
{
    Tarsel::buildInstructions(download);
    if (download.mode == WriteBufferMode::kWholeAndSave || download.mode == WriteBufferMode::kChunksAndSave)
        addResetIfNeeded();
    addInstruction(CtrlSleepInstruction(kSleepBeforeStart));
    addInstruction(StartStopUnitInstruction());
    addInstruction(TestUnitReadyInstruction());
}

void PhysicalDriveTarsel::addResetIfNeeded()
{
    const auto drive = std::dynamic_pointer_cast<Schema::PhysicalDrive>(getDevice());
    if (!drive || !drive->IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return;

    const Activation activation = activationOf(*drive);
    if (activation == Activation::AtOnce)
        return;

    // A drive that does not say may be activating already, and must not be reset in the middle of that.
    if (activation != Activation::AfterReset)
        addInstruction(CtrlSleepInstruction(kSleepBeforeReset));
    addInstruction(CtrlBusDeviceResetInstruction());
}

std::string PhysicalDriveTarsel::getDriveModel() const
{
    return getDeviceAttribute(ATTR_NAME_DRIVE_MODEL);
}

std::string PhysicalDriveTarsel::getFirmwareRevision() const
{
    return Trim(getDeviceAttribute(ATTR_NAME_FIRMWARE_REVISION)).substr(0, kRevisionLength);
}

std::string PhysicalDriveTarsel::getSerialNumber() const
{
    return getDeviceAttribute(ATTR_NAME_SERIAL_NUMBER);
}

std::string PhysicalDriveTarsel::getInterface() const
{
    if (isSataDrive(*getDevice()))
        return "0102";
    return isSasDrive(*getDevice()) ? "0101" : "";
}

} // namespace Operations
