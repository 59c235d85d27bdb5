#include "core/failed_commands.h"

#include "core/process_state.h"

#include <atomic>

namespace Core {
namespace {

struct FailedCounts {
    std::atomic<unsigned> reads = 0;
    std::atomic<unsigned> writes = 0;
};

} // namespace

FailedCommands failedCommandsSoFar()
{
    const FailedCounts& counts = processState<FailedCounts>();
    return {.reads = counts.reads, .writes = counts.writes};
}

void noteFailedCommand(bool changes)
{
    FailedCounts& counts = processState<FailedCounts>();
    ++(changes ? counts.writes : counts.reads);
}

} // namespace Core
