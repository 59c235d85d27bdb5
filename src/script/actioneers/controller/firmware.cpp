#include "script/actioneers/controller/firmware.h"

#include "common/sync/signals_held_back.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "operations/flash/controller/controller_firmware.h"
#include "operations/flash/flash_hold.h"
#include "script/errors/error_collector.h"
#include "script/language/statement.h"
#include "script/support/steps/step.h"
#include "script/support/texts.h"

#include <optional>

using namespace Interface::Vocabulary;

namespace {

// Neither the reason's sentence nor the operation's own failure reason reaches the error file: only the reason key of
// an unavailable flash does.
constexpr Step kFlash = {
    OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE,
    {CError::FirmwareUpdateFailed,
     {.prefix = " Firmware Flash not available because: ", .reason = Wording::Reason::DisplayText}},
    {CError::FirmwareUpdateFailed, {.reason = Wording::Reason::LeftOut}},
};

std::string unquoted(const std::string& name)
{
    const bool isQuoted = name.size() > 2 && name.front() == '"' && name.back() == '"';
    return isQuoted ? name.substr(1, name.size() - 2) : name;
}

/// The name of the image file, or nothing after a report where there is no such file.
std::optional<std::string> findImageFile(const CommandType& statement, CError& errors)
{
    const std::string value = Trim(statement.m_text);
    const std::string fileName = unquoted(value);
    if (fileExists(fileName))
        return fileName;

    // A file name is free text, and what follows a secret keyword in it may be the secret of a mistyped line.
    const std::size_t opening = fileName.size() == value.size() ? 0 : 1;
    errors.addError(CError::InvalidFirmwareFile, " Filename = \"" + statement.shown(fileName, opening) + "\" ");
    errors.addError(CError::FirmwareUpdateFailed);
    return std::nullopt;
}

} // namespace

bool judgeFirmwareFlash(const Core::DevicePtr& controller, const CommandType& statement, bool mayBeUnlocked,
                        CError& errors)
{
    using Operations::WriteFlashArrayControllerFirmware;
    const std::optional<std::string> fileName = findImageFile(statement, errors);
    if (!fileName)
        return false;
    const auto* device = dynamic_cast<const Schema::ArrayController*>(controller.get());
    if (!device)
        return true;
    if (!mayBeUnlocked) {
        const Core::FilterReturn judged = WriteFlashArrayControllerFirmware::judgeController(*device);
        if (!judged) {
            const std::string reason = judged.GetUnavailableReason();
            kFlash.reportUnavailable(reasonOrNone(reason), errors);
            return false;
        }
    }
    // Once the controller takes the flash, the flash reads the image before it sends any of it.
    const Core::OperationReturn image = WriteFlashArrayControllerFirmware::judgeImageFile(*fileName);
    if (!image)
        kFlash.reportFailed(image, errors);
    return image.IsSuccess();
}

bool flashFirmware(const Core::DevicePtr& controller, const CommandType& statement, CError& errors)
{
    const std::optional<std::string> fileName = findImageFile(statement, errors);
    if (!fileName)
        return false;
    // From the pause of the controller's work on, a signal waits until the step has said what the flash did: a flash
    // that the controller took asks for a restart, whether or not the run then stops.
    const Common::Synchronization::SignalsHeldFromFirstChange untilReported;
    // A flash that a signal stopped before its flash command did not fail: the error of the stop says what it left.
    // One whose command failed did, whether or not a signal came meanwhile.
    CError::Trial unlessStopped(errors);
    static_cast<void>(Operations::FlashHold::takeStopped());
    const bool isFlashed = kFlash.run(controller, {{ATTR_NAME_FIRMWARE_FILE_NAME, *fileName}}, errors);
    if (isFlashed || !Operations::FlashHold::takeStopped())
        unlessStopped.keep();
    if (!isFlashed)
        return false;

    errors.addWarning(CError::RebootRequired);
    return true;
}
