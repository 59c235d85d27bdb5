// The two sets of monitor-and-performance counters of a drive: since the factory, and since the last reset.
#include "commands/payloads/monitoring.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/drive/device_identity.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kFirstCounter = offsetof(SENSE_MNP_STATISTICS, dwReferenceTime);
constexpr std::size_t kCountersSize = offsetof(SENSE_MNP_STATISTICS, reserved) - kFirstCounter;

// Bytes of the command block.
constexpr std::size_t kPeriodByte = 3;
constexpr std::size_t kActionByte = 4;

constexpr std::uint8_t kEraseCounters = 0x10;
constexpr std::uint8_t kResetEverything = 0x84;

/// Each set is the bytes of the payload from its first counter on; what it does not reach is zero.
struct Statistics {
    static constexpr std::string_view kKey = "statistics";

    Bytes sinceFactory;
    Bytes sinceReset;

    void describe(Keys& keys)
    {
        keys("sinceFactory", sinceFactory);
        keys("sinceReset", sinceReset);
    }
};

/// Null unless the request names a period of a stamped disk.
Bytes* countersOf(const BmicRequest& request)
{
    const Device* device = request.physicalDrive();
    if (!device || !device->isDisk() || !device->state<DeviceCondition>().stamped || request.cdb[kPeriodByte] > 1)
        return nullptr;
    auto& statistics = device->state<Statistics>();
    return request.cdb[kPeriodByte] == 0 ? &statistics.sinceFactory : &statistics.sinceReset;
}

Outcome noStatistics()
{
    return rejected("the controller keeps no such statistics", kInvalidFieldInCdb);
}

Outcome senseCounters(BmicRequest& request)
{
    const Bytes* counters = countersOf(request);
    if (!counters)
        return noStatistics();

    Bytes bytes(sizeof(SENSE_MNP_STATISTICS));
    putBytes(bytes, kFirstCounter, *counters);
    auto answer = recordFrom<SENSE_MNP_STATISTICS>(bytes);
    const Device& device = *request.physicalDrive();
    setText(answer.bSerialNumber, device.serial);
    setText(answer.bFirmwareRevision, device.firmware);
    setText(answer.bProductRevision, device.model);
    return request.answerWith(answer);
}

Outcome setCounters(BmicRequest& request)
{
    Bytes* counters = countersOf(request);
    if (!counters)
        return noStatistics();

    const ByteView sent = request.data.subspan(kFirstCounter, kCountersSize);
    counters->assign(sent.begin(), sent.end());
    return good();
}

Outcome resetCounters(BmicRequest& request)
{
    if (!countersOf(request))
        return noStatistics();

    const std::uint8_t action = request.cdb[kActionByte];
    const bool confirmed =
        std::ranges::equal(request.data.first(kResetAllStatisticsText.size()), bytesOfText(kResetAllStatisticsText));
    if (action != kEraseCounters && !(action == kResetEverything && confirmed))
        return rejected("no such reset, or its text is wrong");

    request.physicalDrive()->state<Statistics>() = {};
    return good();
}

const StoredState<Device, Statistics> kStored;

const BmicCommands kCommands{
    {0xA0, Direction::In, senseCounters},
    {0xA0, Direction::Out, resetCounters, sizeof(SENSE_MNP_STATISTICS)},
    {0xF3, Direction::Out, setCounters, sizeof(SENSE_MNP_STATISTICS)},
};

} // namespace
} // namespace Sim
