// The log that the firmware keeps for its developers.

#include "sim/firmware/bmic.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

struct DebugLog {
    Bytes contents;

    void describe(Keys& keys) { keys("debugLog", contents); }
};

const StoredState<Controller, DebugLog> kStored;

constexpr unsigned kDebugLog = 1;
constexpr unsigned kSize = 0;
constexpr unsigned kContents = 1;

Outcome senseDebugLog(BmicRequest& request)
{
    const ByteView log = request.controller.state<DebugLog>().contents;
    if (request.indexHigh() == kSize) {
        Bytes size(sizeof(std::uint32_t));
        putLittle(size, 0, size.size(), log.size());
        return request.answer(size);
    }

    if (request.indexHigh() != kContents)
        return rejected("no such part of the debug log", kInvalidFieldInCdb);
    if (request.parameter() + request.data.size() > log.size())
        return rejected("a read beyond the end of the debug log", kInvalidFieldInCdb);
    return request.answer(log.subspan(request.parameter()));
}

const BmicCommands kCommands{
    {0x77, Direction::In, senseDebugLog, 0, indexLowIs<kDebugLog>},
};

} // namespace
} // namespace Sim
