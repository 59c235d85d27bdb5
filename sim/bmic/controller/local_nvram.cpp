// The controller's own NVRAM, which its diagnostics read whole: 1024 bytes on one generation of boards, 8192 on the
// other.

#include "sim/firmware/bmic.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kLargestNvram = 8192;

struct LocalNvram {
    Bytes contents;

    void describe(Keys& keys)
    {
        keys("localNvram", contents);
        if (contents.size() > kLargestNvram)
            keys.refuse("the local NVRAM holds at most 8192 bytes");
    }
};

const StoredState<Controller, LocalNvram> kStored;

Outcome readLocalNvram(BmicRequest& request)
{
    Bytes whole(kLargestNvram);
    putBytes(whole, 0, request.controller.state<LocalNvram>().contents);
    return request.answer(ByteView(whole).first(std::min(whole.size(), request.data.size())));
}

const BmicCommands kCommands{
    {0x43, Direction::In, readLocalNvram},
};

} // namespace
} // namespace Sim
