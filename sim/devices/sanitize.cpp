#include "sim/devices/sanitize.h"

#include "sim/firmware/ata.h"
#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

using Phase = Sanitize::Phase;

const StoredState<Device, Sanitize> kStored;

constexpr Spelling<Phase> kPhases[] = {
    {Phase::Idle, "idle"}, {Phase::Running, "running"}, {Phase::Completed, "completed"}, {Phase::Failed, "failed"}};

constexpr Sense kInProgress{0x02, 0x04, 0x1B};
constexpr Sense kSanitizeFailed{0x03, 0x31, 0x03};

Outcome start(Device& drive, bool unrestricted)
{
    auto& sanitize = drive.state<Sanitize>();
    if (sanitize.phase == Phase::Running)
        return failed(kInProgress, "a sanitize is running");
    sanitize = {Phase::Running, 0, unrestricted};
    drive.contents.clear();
    return good();
}

Outcome clearFailure(Device& drive)
{
    auto& sanitize = drive.state<Sanitize>();
    if (sanitize.phase != Phase::Failed)
        return good();
    if (!sanitize.unrestricted)
        return failed(kInvalidFieldInCdb, "only another sanitize clears this failure");
    sanitize.phase = Phase::Idle;
    return good();
}

// SCSI

constexpr std::uint8_t kRequestSense = 0x03;
constexpr std::uint8_t kSanitize = 0x48;
constexpr std::uint8_t kServiceAction = 0x1F;
constexpr std::uint8_t kUnrestrictedExit = 0x20;
constexpr std::size_t kOverwriteListSize = 5;

Outcome startScsi(ScsiRequest& request)
{
    if (request.field(7, 2) != request.data.size())
        return rejected("the list length differs from the transfer", kInvalidFieldInCdb);
    return start(*request.unit.device, request.cdb[1] & kUnrestrictedExit);
}

bool hasSanitizeSense(const ScsiRequest& request)
{
    const Phase phase = request.unit.device->state<Sanitize>().phase;
    return phase == Phase::Running || phase == Phase::Failed;
}

Outcome requestSense(ScsiRequest& request)
{
    const auto& sanitize = request.unit.device->state<Sanitize>();
    if (sanitize.phase == Phase::Failed)
        return request.answer(kSanitizeFailed.encode());

    constexpr std::uint32_t kProgressValid = 0x800000;
    Bytes sense = kInProgress.encode();
    putBig(sense, 15, 3, kProgressValid | sanitize.progress);
    return request.answer(sense);
}

const ScsiCommands kScsiCommands{
    {kSanitize, Direction::Out, startScsi, kOverwriteListSize, cdbByteIs<1, 0x01, kServiceAction>, kDisk},
    {kSanitize, Direction::None, startScsi, 0, cdbByteIs<1, 0x02, kServiceAction>, kDisk},
    {kSanitize, Direction::None, startScsi, 0, cdbByteIs<1, 0x03, kServiceAction>, kDisk},
    {kSanitize, Direction::None, [](ScsiRequest& request) { return clearFailure(*request.unit.device); }, 0,
     cdbByteIs<1, 0x1F, kServiceAction>, kDisk},
    {kRequestSense, Direction::In, requestSense, 0, hasSanitizeSense, kDisk},
};

// ATA

constexpr std::uint8_t kSanitizeDevice = 0xB4;
constexpr std::uint16_t kClearFailure = 0x0001;
constexpr std::uint16_t kFailureMode = 0x0010;
constexpr std::uint16_t kReportsRunning = 0x4000;
constexpr std::uint16_t kReportsCompleted = 0x8000;
constexpr std::uint16_t kNoProgress = 0xFFFF;
constexpr std::uint16_t kReasonUnsuccessful = 0x0001;

template <std::uint16_t Feature, std::uint64_t Key>
bool startsWithKey(const AtaRequest& request)
{
    return request.features == Feature && request.lba == Key;
}

template <std::uint16_t Count>
bool asksStatus(const AtaRequest& request)
{
    return request.features == 0 && request.count == Count;
}

Outcome startAta(AtaRequest& request)
{
    return start(request.drive, request.count & kFailureMode);
}

Outcome reportStatus(AtaRequest& request)
{
    const auto& sanitize = request.drive.state<Sanitize>();
    if (sanitize.phase == Phase::Failed) {
        request.lba = kReasonUnsuccessful;
        return failed(kSanitizeFailed);
    }

    const bool running = sanitize.phase == Phase::Running;
    request.count = running ? kReportsRunning : sanitize.phase == Phase::Completed ? kReportsCompleted : 0;
    request.lba = running ? sanitize.progress : kNoProgress;
    return good();
}

const AtaCommands kAtaCommands{
    {kSanitizeDevice, Direction::None, startAta, 0, startsWithKey<0x11, 0x43727970>},
    {kSanitizeDevice, Direction::None, startAta, 0, startsWithKey<0x12, 0x426B4572>},
    {kSanitizeDevice, Direction::None, startAta, 0, startsWithKey<0x14, 0x4F57'0000'0000>},
    {kSanitizeDevice, Direction::None, reportStatus, 0, asksStatus<0>, kAnyTarget, Effect::Reads},
    {kSanitizeDevice, Direction::None, [](AtaRequest& request) { return clearFailure(request.drive); }, 0,
     asksStatus<kClearFailure>},
};

} // namespace

void Sanitize::describe(Keys& keys)
{
    keys.choice("phase", phase, kPhases);
    keys("progress", progress);
    keys("unrestricted", unrestricted);
}

} // namespace Sim
