#include "operations/flash/controller/controller_firmware.h"

#include "commands/bmic/controller_commands.h"
#include "commands/scsi/firmware_chunks.h"
#include "common/debug_log.h"
#include "operations/config/left_undone.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/flash_hold.h"
#include "operations/flash/flash_log.h"
#include "operations/flash/image.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kSegmentSize = 16384;
constexpr std::size_t kMaxSegments = 0xFFFF;
constexpr std::size_t kMaxImageBytes = kMaxSegments * kSegmentSize;

constexpr std::uint32_t kFlashWithWemba = 2;
constexpr std::uint32_t kPlainFlashTimeoutSeconds = 60;

/// The two 16-bit numbers are interleaved: both high bytes, then both low bytes.
std::uint32_t segmentParameter(std::uint32_t number, std::uint32_t count)
{
    return (count >> 8) << 24 | (number >> 8) << 16 | (count & 0xFF) << 8 | (number & 0xFF);
}

/// Should this fail, the controller refuses the segments that follow.
void freeCollectedBuffer(Schema::ArrayController& controller)
{
    static_cast<void>(NoTransferControllerCommand<FreeCollectedBufferTrait>().execute(controller));
}

} // namespace

Core::FilterReturn WriteFlashArrayControllerFirmware::availability(Schema::ArrayController& controller) const
{
    return judgeController(controller);
}

Core::FilterReturn WriteFlashArrayControllerFirmware::judgeController(const Schema::ArrayController& controller)
{
    // The controller's status plays no part: new firmware may be the cure for it.
    return Core::available().refuseIf(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_FW_LOCKED),
                                      ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED);
}

Core::OperationReturn WriteFlashArrayControllerFirmware::judgeImageFile(const std::string& fileName)
{
    Common::Bytes image;
    return readFirmwareImage(fileName, kMaxImageBytes, image);
}

void WriteFlashArrayControllerFirmware::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    describeImageFile(root);
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                     ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK) &&
        controller.IsAttributeTrue(ATTR_NAME_IS_WEMBA_SUPPORTED))
        root.addChoices(ATTR_NAME_WEMBA, {ATTR_VALUE_WEMBA_ENABLE, ATTR_VALUE_WEMBA_DISABLE}, ATTR_VALUE_WEMBA_DISABLE,
                        ATTR_VALUE_WEMBA_DISABLE);
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController& controller)
{
    FirmwareImage image;
    Core::OperationReturn result = image.load(*this, kMaxImageBytes);
    if (!result || image.bytes().empty())
        return result;

    // A signal that comes before the flash command stops the download there: the firmware stays as it was, and what
    // the controller collected the next flash frees. Once the flash command is sent, the flash ends whole.
    const FlashHold untilResumed;
    const bool isPaused = pauseForFlash(controller, false);
    freeCollectedBuffer(controller);
    // The segments that the controller collected are its state until the next flash frees them: a run that stops
    // after one says so.
    transferSegments(controller, image.bytes(), result);
    if (result && FlashHold::isToStop())
        result = FlashHold::stopped();
    else if (result)
        flashCollectedImage(controller, result);
    // Where nothing was flashed, the firmware is as it was, and the pause would have changed nothing.
    if (!isPaused && result)
        noteLeftUndone({UndonePart::BackgroundActivityNotPaused});
    if (!resumeAfterFlash(controller))
        noteLeftUndone({UndonePart::BackgroundActivity});
    return result;
}

void WriteFlashArrayControllerFirmware::transferSegments(Schema::ArrayController& controller, Common::ByteView image,
                                                         Core::OperationReturn& result) const
{
    const FirmwareChunks segments = cutIntoChunks(image, kSegmentSize);
    const auto count = static_cast<std::uint32_t>(segments.size());
    for (std::uint32_t number = 1; number <= count && result && !FlashHold::isToStop(); ++number) {
        const Common::ByteView segment = segments[number - 1].bytes;
        SetControllerCommand<CollectBufferTrait> collect(payloadOf<CollectBufferTrait>(segment));
        collect.setParameter(segmentParameter(number, count));
        executeAndReport(collect, controller, result);

        if (hasImageBuffer(*this))
            Common::DebugLog::print(kFlashLog, "Firmware segment (%u B) %u/%u %s",
                                    static_cast<unsigned>(segment.size()), number, count,
                                    result ? "transferred" : "failed to transfer");
    }
}

void WriteFlashArrayControllerFirmware::flashCollectedImage(Schema::ArrayController& controller,
                                                            Core::OperationReturn& result) const
{
    NoTransferControllerCommand<FlashControllerFirmwareTrait> flash;
    if (isArgument(ATTR_NAME_WEMBA, ATTR_VALUE_WEMBA_ENABLE))
        flash.setParameter(kFlashWithWemba);
    else if (hasImageBuffer(*this))
        flash.setTimeout(kPlainFlashTimeoutSeconds);
    executeAndReport(flash, controller, result);
}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController& controller)
{
    NoTransferControllerCommand<SoftResetControllerTrait> reset;
    Core::OperationReturn result;
    executeAndReport(reset, controller, result);

    // A controller that is resetting may never answer. Only its refusal is a failure.
    return reset.isDelivered() ? result : Core::success();
}

Core::FilterReturn WriteToggleActiveRomImage::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterControllerStatus(), controller)
        .refuseIf(controller.IsAttributeFalse(ATTR_NAME_RECOVERY_ROM_SUPPORTED),
                  ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED);
}

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController& controller)
{
    NoTransferControllerCommand<ToggleActiveRomTrait> toggle;
    Core::OperationReturn result;
    executeAndReport(toggle, controller, result);
    return result;
}

} // namespace Operations
