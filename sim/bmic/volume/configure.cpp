// The commands that create, change, renumber and delete logical drives.
#include "sim/bmic/volume/configure.h"

#include "commands/payloads/controller_settings.h"
#include "commands/payloads/logical_drive.h"
#include "sim/bmic/drive/device_identity.h"
#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/bmic/volume/configuration.h"
#include "sim/bmic/volume/layout_rules.h"
#include "sim/bmic/volume/status.h"
#include "sim/model/stored_state.h"

#include <numeric>

namespace Sim {
namespace {

constexpr std::uint32_t kClearEverything = 1;
constexpr std::uint32_t kClearOneDrive = 2;

struct Transformations {
    bool slow = false; ///< They then go on until someone resets the status of the logical drive.

    void describe(Keys& keys) { keys("slowTransformations", slow); }
};

Outcome senseConfiguration(BmicRequest& request)
{
    if (request.logicalDriveNumber() >= request.controller.maxLogicalDrives)
        return noSuchLogicalDrive();
    return answerConfiguration(request, request.logicalDrive());
}

Outcome senseOriginalConfiguration(BmicRequest& request)
{
    if (!request.logicalDrive())
        return noSuchLogicalDrive();

    LogicalDrive original = *request.logicalDrive();
    if (const Numbers& drives = original.state<Progress>().originalDrives; isTransforming(original) && !drives.empty())
        original.dataDrives = drives;
    return answerConfiguration(request, &original);
}

std::optional<std::string> decodeAndCheck(const BmicRequest& request, LogicalDrive& wanted)
{
    if (auto fault = decodeConfiguration(request, wanted))
        return fault;
    return findLayoutFault(request.controller, wanted);
}

bool hasFailed(const Controller& controller, const LogicalDrive& drive)
{
    return unitStatus(controller, drive) == LogicalDrive::kStatusFailed;
}

Outcome create(BmicRequest& request)
{
    LogicalDrive wanted;
    wanted.number = request.logicalDriveNumber();
    if (const auto fault = decodeAndCheck(request, wanted))
        return rejected(*fault);

    createVolume(request.controller, std::move(wanted));
    return good();
}

/// Changes spares and settings. Only a failed logical drive, whose data is gone, may be laid out anew.
Outcome rewrite(BmicRequest& request, LogicalDrive& drive)
{
    LogicalDrive wanted = drive;
    if (const auto fault = decodeAndCheck(request, wanted))
        return rejected(*fault);

    if (hasFailed(request.controller, drive)) {
        wanted.status = LogicalDrive::kStatusOk;
        wanted.state<Progress>() = {};
        wanted.loseData();
    } else if (!haveSameLayout(drive, wanted)) {
        return rejected("the new layout would overwrite a logical drive that holds data");
    }
    drive = std::move(wanted);
    return good();
}

Outcome setConfiguration(BmicRequest& request)
{
    LogicalDrive* drive = request.logicalDrive();
    const bool deletes = request.payload<LOGICAL_DRIVE_CONFIG>().wAssignedDrives == 0;
    if (request.logicalDriveNumber() >= request.controller.maxLogicalDrives || (deletes && !drive))
        return noSuchLogicalDrive();

    if (deletes) {
        deleteVolume(request.controller, drive->number);
        return good();
    }
    return drive ? rewrite(request, *drive) : create(request);
}

void startTransformation(const Controller& controller, const LogicalDrive& before, LogicalDrive& after)
{
    if (isTransforming(before))
        return;

    const bool mustWait = std::ranges::any_of(controller.logicalDrives, isTransforming);
    after.status = mustWait ? kStatusQueuedForExpansion : kStatusExpanding;
    after.state<Progress>().blocksLeft = after.blocks;
    after.state<Progress>().originalDrives = before.dataDrives;
}

/// Moves the data into the new layout.
Outcome changeConfiguration(BmicRequest& request)
{
    const Controller& controller = request.controller;
    LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();
    if (hasFailed(controller, *drive))
        return rejected("a failed logical drive cannot be transformed");

    LogicalDrive wanted = *drive;
    if (const auto fault = decodeAndCheck(request, wanted))
        return rejected(*fault);
    if (wanted.blockSize != drive->blockSize)
        return rejected("a transformation cannot change the block size");
    const bool isRestriped = wanted.raid != drive->raid || wanted.stripBlocks != drive->stripBlocks ||
                             wanted.dataDrives != drive->dataDrives;
    if (wanted.blocks < drive->blocks && isRestriped)
        return rejected("a transformation cannot cut off data while it lays it out anew");

    if (controller.state<Transformations>().slow && !haveSameLayout(*drive, wanted))
        startTransformation(controller, *drive, wanted);
    *drive = std::move(wanted);
    return good();
}

/// The new number of every old one; nothing when the table lies outside the transfer.
std::optional<Numbers> sentNumbers(const BmicRequest& request)
{
    const auto sent = request.payload<REORDER_LOGICAL_DRIVES>();
    const unsigned count = request.controller.maxLogicalDrives;
    if (!hasManyLogicalDrives(request.controller))
        return Numbers(sent.pbUnitNumber, sent.pbUnitNumber + count);

    const auto table = tailOf(request, offsetof(REORDER_LOGICAL_DRIVES, reserved), sent.wOffsetToExtendedUnitNumber,
                              count * sizeof(KV_WORD));
    if (!table)
        return std::nullopt;
    Numbers numbers(count);
    for (unsigned number = 0; number < count; ++number)
        numbers[number] = getLittle(*table, number * sizeof(KV_WORD), sizeof(KV_WORD));
    return numbers;
}

Outcome renumber(BmicRequest& request)
{
    Controller& controller = request.controller;
    if (!supports(controller, Feature::Reorder))
        return rejected("the controller cannot renumber", kInvalidOpcode);

    Numbers all(controller.maxLogicalDrives);
    std::iota(all.begin(), all.end(), 0);
    const auto numbers = sentNumbers(request);
    if (!numbers || !std::ranges::is_permutation(*numbers, all))
        return rejected("the table must hold every number once");

    for (LogicalDrive& drive : controller.logicalDrives)
        drive.number = (*numbers)[drive.number];
    OnVolumesRenumbered::run(controller, *numbers);
    return good();
}

/// The model keeps no state that the command could bypass; it needs a logical drive that exists.
Outcome bypassVolumeState(BmicRequest& request)
{
    return request.logicalDrive() ? good() : noSuchLogicalDrive();
}

Outcome clearConfiguration(BmicRequest& request)
{
    Controller& controller = request.controller;
    if (!supports(controller, Feature::ClearConfiguration))
        return rejected("the controller cannot clear its configuration", kInvalidOpcode);

    const auto sent = request.payload<CLEAR_CONTROLLER_CONFIG>();
    if (sent.dwActionBits == kClearEverything) {
        while (!controller.logicalDrives.empty())
            deleteVolume(controller, controller.logicalDrives.back().number);
        return good();
    }

    const Device* device = controller.findDevice(sent.dwDriveSpecifier);
    if (sent.dwActionBits != kClearOneDrive || !device || controller.isDataDrive(device->number))
        return rejected("no such action, or no such free drive");
    device->state<DeviceCondition>().holdsMetadata = false;
    return good();
}

const StoredState<Controller, Transformations> kStored;

const BmicCommands kCommands{
    {0x50, Direction::In, senseConfiguration},
    {0x51, Direction::Out, setConfiguration, sizeof(LOGICAL_DRIVE_CONFIG)},
    {0x52, Direction::None, bypassVolumeState},
    {0x54, Direction::Out, changeConfiguration, sizeof(LOGICAL_DRIVE_CONFIG)},
    {0x55, Direction::In, senseOriginalConfiguration},
    {0x56, Direction::Out, renumber, sizeof(REORDER_LOGICAL_DRIVES)},
    {0x6E, Direction::Out, clearConfiguration, sizeof(CLEAR_CONTROLLER_CONFIG)},
};

} // namespace

LogicalDrive& createVolume(Controller& controller, LogicalDrive drive)
{
    LogicalDrive& created = controller.addLogicalDrive(std::move(drive));
    OnVolumeCreated::run(controller, created);
    return created;
}

void deleteVolume(Controller& controller, unsigned number)
{
    controller.removeLogicalDrive(number);
    OnVolumeDeleted::run(controller, number);
}

} // namespace Sim
