#include "operations/config/cache/flush_disable_cache.h"

#include "commands/bmic/controller_commands.h"
#include "core/change_record.h"

namespace Operations {

using namespace Interface::Vocabulary;

Core::FilterReturn WriteFlushDisableCache::availability(Schema::ArrayController& controller) const
{
    return Core::available().require(controller.IsAttributeTrue(ATTR_NAME_CACHE_BOARD_PRESENT),
                                     ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT);
}

void WriteFlushDisableCache::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_CACHE_FLAG, {ATTR_VALUE_CACHE_FLAG_DISABLE, ATTR_VALUE_CACHE_FLAG_FLUSH},
                    ATTR_VALUE_CACHE_FLAG_FLUSH);
}

Core::OperationReturn WriteFlushDisableCache::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_CACHE_FLAG))
        return Core::missingArgument(ATTR_NAME_CACHE_FLAG);

    const bool disables = isArgument(ATTR_NAME_CACHE_FLAG, ATTR_VALUE_CACHE_FLAG_DISABLE);
    SetControllerCommand<FlushDisableCacheTrait> command;
    command.payload().wDisableFlag = disables ? 1 : 0;

    Core::OperationReturn result;
    // A flush writes out what the cache holds and leaves the controller's configuration as it was.
    const Core::ChangeRecord::Unchanging onlyFlushed(!disables);
    executeAndReport(command, controller, result);
    return result;
}

} // namespace Operations
