#include "sim/devices/tape_recovery.h"

#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kPageSize = 4;
constexpr std::uint8_t kRecoveryPage = 0x3E;
constexpr std::uint8_t kEnabled = 0x01;

Outcome modeSelect6(ScsiRequest& request)
{
    const ByteView page = request.data.subspan(kHeaderSize);
    if (request.cdb[4] != request.data.size() || page[0] != kRecoveryPage || page[1] != kPageSize - 2)
        return rejected("not the disaster-recovery page", kInvalidFieldInCdb);

    request.unit.device->state<TapeRecovery>().enabled = page[2] & kEnabled;
    return good();
}

const StoredState<Device, TapeRecovery> kStored;

const ScsiCommands kCommands{
    {0x15, Direction::Out, modeSelect6, kHeaderSize + kPageSize, nullptr, kTape},
};

} // namespace
} // namespace Sim
