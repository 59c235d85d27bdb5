#include "operations/diagnostics/read_debug_log.h"

#include "commands/bmic/debug_log_command.h"
#include "commands/execute_and_report.h"
#include "common/byte_view.h"
#include "core/capability.h"

#include <new>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// The two bytes of the command's index.
constexpr std::uint8_t kDebugLog = 1;
constexpr std::uint8_t kSize = 0;
constexpr std::uint8_t kContents = 1;

constexpr std::size_t kChunkSize = 16384;

/// The chunks are read straight into the text, which grows as they arrive: a wild size ends in a failed read, or in
/// a failed allocation, before the whole of it is ever allocated.
Core::OperationReturn readLog(BMICDevice& controller, std::uint32_t size)
{
    Core::OperationReturn result = Core::success();
    std::string text;
    while (text.size() < size) {
        const std::size_t offset = text.size();
        text.resize(offset + std::min(kChunkSize, size - offset));
        const std::span chunk(reinterpret_cast<std::uint8_t*>(text.data()) + offset, text.size() - offset);
        SenseDebugLogInfo read(kDebugLog, kContents, static_cast<std::uint32_t>(offset), chunk);
        if (!executeAndReport(read, controller, result))
            return result;
    }

    result.AddAttribute(ATTR_NAME_DEBUG_LOG_SIZE, std::to_string(size));
    result.AddAttribute(ATTR_NAME_DEBUG_LOG_TEXT, std::move(text));
    return result;
}

} // namespace

Core::FilterReturn ReadDebugLog::availability(Schema::ArrayController& controller) const
{
    const bool keepsLog = controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                          {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN,
                                                           ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL,
                                                           ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK});
    return Core::available().require(keepsLog, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

void ReadDebugLog::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    Core::Capability& types = root.addClass(ATTR_NAME_LOG_TYPE);
    types.addInstance(ATTR_VALUE_LOG_TYPE_CURRENT_STATE);
    types.addInstance(ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, Core::kDefault)
        .addChoices(ATTR_NAME_CLEAR_CRASH_DUMP_LOG,
                    {ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE, ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE},
                    ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE);
    types.addInstance(ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG);
}

Core::OperationReturn ReadDebugLog::checkArguments() const
{
    if (!hasArgument(ATTR_NAME_LOG_TYPE))
        return Core::missingArgument(ATTR_NAME_LOG_TYPE);

    const std::string type = getArgumentValue(ATTR_NAME_LOG_TYPE);
    if (type == ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP)
        return requireArguments({ATTR_NAME_CLEAR_CRASH_DUMP_LOG});
    if (type != ATTR_VALUE_LOG_TYPE_CURRENT_STATE && type != ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG)
        return Core::invalidArgument(ATTR_NAME_LOG_TYPE);
    return Core::success();
}

Core::OperationReturn ReadDebugLog::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result = checkArguments();
    if (!result)
        return result;

    Common::Le<std::uint32_t> size{};
    SenseDebugLogInfo query(kDebugLog, kSize, 0, Common::writableBytesOf(size));
    if (!executeAndReport(query, controller, result))
        return result;

    try {
        return readLog(controller, size);
    } catch (const std::bad_alloc&) {
        return Core::failure();
    }
}

} // namespace Operations
