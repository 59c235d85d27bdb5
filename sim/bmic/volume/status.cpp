// The health of a logical drive, and which of its drives protect each other.
#include "sim/bmic/volume/status.h"

#include "commands/payloads/logical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/hooks.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kStatusRecovering = 5;
constexpr std::uint16_t kNoDrive = 0xFFFF;

enum SpareStatus : std::uint8_t {
    kSpareAssigned = 0x01,
    kSpareRebuilding = 0x02,
    kSpareRebuilt = 0x04,
    kSpareActivated = 0x10,
    kSpareAvailable = 0x20,
};

bool isMirror(const LogicalDrive& drive)
{
    return drive.raid == RaidLevel::Raid1 || drive.raid == RaidLevel::Raid1Adm;
}

unsigned groupCount(const LogicalDrive& drive)
{
    return std::max(isMirror(drive) ? drive.dataDriveCount() : drive.parityGroups, 1U);
}

bool hasFailed(const Controller& controller, unsigned number)
{
    const Device* device = controller.findDevice(number);
    return !device || device->failed;
}

bool hasStandIn(const LogicalDrive& drive, unsigned number)
{
    return std::ranges::any_of(drive.state<Progress>().activeSpares,
                               [&](const auto& spare) { return spare.second == number; });
}

std::uint8_t spareStatus(const LogicalDrive& drive)
{
    const std::size_t active = drive.state<Progress>().activeSpares.size();
    std::uint8_t flags = drive.spareDrives.empty() ? 0 : kSpareAssigned;
    if (drive.spareDrives.size() > active)
        flags |= kSpareAvailable;
    if (active != 0)
        flags |= kSpareActivated | (drive.status == kStatusRecovering ? kSpareRebuilding : kSpareRebuilt);
    return flags;
}

/// `blocksLeft` counts the volume's blocks, and the controller states it in sectors.
void putProgress(const LogicalDrive& drive, const Progress& progress, LOGICAL_DRIVE_STATUS& status)
{
    const std::uint64_t sectorsLeft = progress.blocksLeft * drive.sectorsPerBlock();
    status.dwBlocksLeftToRecover = saturated(sectorsLeft);
    status.qwBigBlocksLeftToRecover = sectorsLeft;

    const unsigned rebuilding = progress.replacementDrives.empty() ? kNoDrive : progress.replacementDrives.front();
    status.wExtendedDriveRebuilding = rebuilding;
    status.bBigDriveRebuilding = std::min(rebuilding, 0xFFU);
    status.bDriveRebuilding = status.bBigDriveRebuilding;
}

void putDriveStates(const Controller& controller, const LogicalDrive& drive, Answer<LOGICAL_DRIVE_STATUS>& answer)
{
    const auto& progress = drive.state<Progress>();
    Numbers failedDrives, activeSpares;
    std::ranges::copy_if(drive.dataDrives, std::back_inserter(failedDrives),
                         [&](unsigned number) { return hasFailed(controller, number); });
    for (const auto& [spare, replaced] : progress.activeSpares)
        activeSpares.push_back(spare);

    answer.putDrives(failedDrives, answer->pbBigDriveFailureMap, answer->wOffsetToExtendedDriveFailureMap);
    answer.putDrives(progress.replacementDrives, answer->pbBigReplacementDriveMap,
                     answer->wOffsetToExtendedReplacementDriveMap);
    answer.putDrives(activeSpares, answer->pbBigActiveSpareMap, answer->wOffsetToExtendedActiveSpareMap);
    answer.putDrives({}, answer->pbBigReplacedMarkedOKMap, answer->wOffsetToExtendedReplacedMarkedOKMap);
    answer.putDrives({}, answer->pbBigRedundantPathFailureMap, answer->wOffsetToExtendedRedundantPathFailureMap);

    if (hasManyPhysicalDrives(controller)) {
        const unsigned drives = controller.maxPhysicalDrives;
        answer->wOffsetToExtendedSpareToReplaceMap = answer.appendArray(drives, sizeof(KV_WORD), progress.activeSpares);
        answer->wOffsetToExtendedRemapCount = answer.appendArray(drives, sizeof(KV_WORD));
        answer->wOffsetToDriveRebuildPercentage = answer.appendArray(drives, sizeof(KV_BYTE));
        return;
    }
    for (const auto& [spare, replaced] : progress.activeSpares)
        putLittle(ByteSpan(answer->pbBigSpareToReplaceMap), spare, 1, replaced);
}

Outcome senseStatus(BmicRequest& request)
{
    const Controller& controller = request.controller;
    if (request.logicalDriveNumber() >= controller.maxLogicalDrives)
        return noSuchLogicalDrive();

    const LogicalDrive freeNumber;
    const LogicalDrive* configured = request.logicalDrive();
    const LogicalDrive& drive = configured ? *configured : freeNumber;

    Answer<LOGICAL_DRIVE_STATUS> answer(controller);
    answer->dwFixedStructureLength = offsetof(LOGICAL_DRIVE_STATUS, reserved1);
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->bUnitStatus = configured ? unitStatus(controller, drive) : kStatusNotConfigured;
    answer->bSpareStatus = spareStatus(drive);
    putProgress(drive, drive.state<Progress>(), *answer);
    putDriveStates(controller, drive, answer);
    if (configured)
        AmendVolumeStatus::run(controller, drive, *answer);
    return answer.deliver(request);
}

/// For each data drive its partner in a plain mirror, and else its group.
std::map<unsigned, unsigned> pairingOf(const LogicalDrive& drive)
{
    const Numbers& drives = drive.dataDrives;
    std::map<unsigned, unsigned> pairing;
    for (std::size_t position = 0; position < drives.size(); ++position) {
        pairing[drives[position]] = drive.raid == RaidLevel::Raid1
                                        ? drives[(position + drives.size() / 2) % drives.size()]
                                        : redundancyGroup(drive, position);
    }
    return pairing;
}

Outcome sensePairs(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();

    Answer<MIRROR_DRIVE_PAIR_INFO> answer(controller);
    answer->dwFixedStructureLength = offsetof(MIRROR_DRIVE_PAIR_INFO, reserved);
    answer->wMaximumPhysicalDrivesPerLogicalUnit = controller.maxPhysicalDrives;
    const auto pairing = pairingOf(*drive);
    for (const auto& [number, entry] : pairing) {
        if (number < std::size(answer->pwPairedDrive))
            answer->pwPairedDrive[number] = entry;
    }
    if (hasManyPhysicalDrives(controller))
        answer->wOffsetToExtendedPairedDrive =
            answer.appendArray(controller.maxPhysicalDrives, sizeof(KV_WORD), pairing);
    return answer.deliver(request);
}

const StoredState<LogicalDrive, Progress> kStored;

const BmicCommands kCommands{
    {0x12, Direction::In, senseStatus},
    {0x5D, Direction::In, sensePairs},
};

} // namespace

void Progress::describe(Keys& keys)
{
    keys("blocksLeft", blocksLeft);
    keys("replacementDrives", replacementDrives);
    keys("activeSpares", activeSpares);
    keys("originalDrives", originalDrives);
}

std::uint8_t unitStatus(const Controller& controller, const LogicalDrive& drive)
{
    if (drive.status != LogicalDrive::kStatusOk)
        return drive.status;

    const std::size_t toleratedPerGroup = (drive.dataDrives.size() - drive.dataDriveCount()) / groupCount(drive);
    std::map<unsigned, std::size_t> lostByGroup;
    for (std::size_t position = 0; position < drive.dataDrives.size(); ++position) {
        const unsigned number = drive.dataDrives[position];
        if (hasFailed(controller, number) && !hasStandIn(drive, number) &&
            ++lostByGroup[redundancyGroup(drive, position)] > toleratedPerGroup)
            return LogicalDrive::kStatusFailed;
    }
    return lostByGroup.empty() ? LogicalDrive::kStatusOk : kStatusInterimRecovery;
}

bool isTransforming(const LogicalDrive& drive)
{
    return drive.status == kStatusExpanding || drive.status == kStatusQueuedForExpansion;
}

unsigned redundancyGroup(const LogicalDrive& drive, std::size_t position)
{
    // The copies of a mirror follow one another, and so do the parity groups.
    if (isMirror(drive))
        return position % groupCount(drive);
    return position * groupCount(drive) / drive.dataDrives.size();
}

} // namespace Sim
