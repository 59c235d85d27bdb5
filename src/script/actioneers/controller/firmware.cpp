#include "script/actioneers/controller/firmware.h"

#include "common/text.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/errors/error_collector.h"
#include "script/support/device_attributes.h"
#include "script/support/texts.h"

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kOperation = OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;

std::string unquoted(const std::string& name)
{
    const bool isQuoted = name.size() > 2 && name.front() == '"' && name.back() == '"';
    return isQuoted ? name.substr(1, name.size() - 2) : name;
}

} // namespace

bool flashFirmware(const Core::DevicePtr& controller, const std::string& value, CError& errors)
{
    const std::string fileName = unquoted(Trim(value));
    std::string detail;

    if (!fileExists(fileName)) {
        errors.addError(CError::InvalidFirmwareFile, " Filename = \"" + fileName + "\" ");
    } else if (controller->HasUnavailableOperation(kOperation)) {
        detail = " Firmware Flash not available because: " + getUnavailableReason(controller, kOperation);
    } else if (Core::performByName(*controller, kOperation, {{ATTR_NAME_FIRMWARE_FILE_NAME, fileName}})) {
        errors.addWarning(CError::RebootRequired);
        return true;
    }
    errors.addError(CError::FirmwareUpdateFailed, detail);
    return false;
}
