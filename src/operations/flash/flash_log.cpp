#include "operations/flash/flash_log.h"

#include "common/debug_log.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Operations {

void logFlashOutcome(const Core::OperationReturn& result)
{
    Common::DebugLog::write(kFlashLog, result ? "Flash succeeded" : "Flash failed");
}

Core::OperationReturn concludeFlash(const Core::AttributeSource& device, Core::OperationReturn result)
{
    logFlashOutcome(result);
    result.AddAttribute(ATTR_NAME_UNIQUE_ID, device.GetValueFor(ATTR_NAME_UNIQUE_ID));
    return result;
}

} // namespace Operations
