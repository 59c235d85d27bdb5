#include "operations/flash/enclosure/sep_download.h"

#include "commands/execute_and_report.h"
#include "commands/vendor/ses_download_command.h"
#include "common/debug_log.h"
#include "interface/vocabulary.h"
#include "operations/flash/flash_log.h"

using namespace Interface::Vocabulary;

namespace Operations {

std::uint32_t downloadToSEP(SCSIDevice& sep, std::uint32_t mode, Common::ByteView image, std::uint32_t transferSize,
                            std::uint8_t bufferId, Core::OperationReturn& result)
{
    FlashSESFirmware command(mode, image, transferSize, bufferId);
    if (!image.empty())
        executeAndReport(command, sep, result);
    return command.getSenseInformation();
}

Core::OperationReturn activateSEPFirmware(SCSIDevice& sep)
{
    FlashSESFirmware command(WriteBufferMode::kActivate, {}, 0, 0);
    Core::OperationReturn result;
    executeAndReport(command, sep, result);
    return result;
}

bool isFlashError(const Core::OperationReturn& result)
{
    return result.GetStatus() == ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;
}

void explainFlashError(Core::OperationReturn& result, std::uint32_t senseInformation)
{
    if (!isFlashError(result))
        return;
    result.SetAttribute(ATTR_NAME_ADDITIONAL_STATUS, std::to_string(senseInformation));
    Common::DebugLog::write(kFlashLog, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

} // namespace Operations
