#include "core/operation_trace.h"

#include "common/debug_log.h"
#include "core/device.h"
#include "core/library.h"
#include "interface/vocabulary.h"

namespace Core {

using namespace Interface::Vocabulary;

void signResult(OperationReturn& result, const Device& device, std::string_view operationName,
                const Common::Stopwatch& stopwatch)
{
    result.AddAttribute(ATTR_NAME_UNIQUE_ID, device.GetUniqueId());
    result.AddAttribute(ATTR_NAME_OPERATION_NAME, operationName);
    if (Interface::KYTEMod::IsProfilingEnabled())
        result.AddAttribute(ATTR_NAME_PERFORM_TIME, Common::format("%Lf", stopwatch.elapsedSeconds()));
}

void logResult(const OperationReturn& result)
{
    if (result.IsSuccess() && !Interface::KYTEMod::IsProfilingEnabled())
        return;
    for (const auto& [name, value] : result.Attributes())
        Common::DebugLog::write(LogMask::kPerform, std::string(name) + " = " + value.toString());
    Common::DebugLog::write(LogMask::kPerform, "");
}

} // namespace Core
