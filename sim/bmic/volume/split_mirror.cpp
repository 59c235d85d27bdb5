// The command that splits a mirror into two logical drives, and joins two into one.

#include "sim/bmic/encryption/state.h"
#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/bmic/volume/configuration.h"
#include "sim/bmic/volume/configure.h"
#include "sim/bmic/volume/status.h"

#include <algorithm>
#include <iterator>

namespace Sim {
namespace {

using Fault = std::optional<std::string>;

// bBreakUpFlags
constexpr std::uint8_t kSplit = 1;
constexpr std::uint8_t kRemirror = 2;
constexpr std::uint8_t kRollback = 14;

/// The level that keeps one copy of the data, two, and three.
constexpr RaidLevel kLevelByCopies[] = {RaidLevel::Raid0, RaidLevel::Raid1, RaidLevel::Raid1Adm};

/// 0 for the levels with parity.
unsigned copiesOf(const LogicalDrive& drive)
{
    const auto* level = std::ranges::find(kLevelByCopies, drive.raid);
    return level != std::end(kLevelByCopies) ? level - std::begin(kLevelByCopies) + 1 : 0;
}

bool holdSameRows(const LogicalDrive& one, const LogicalDrive& other)
{
    const auto rowsOf = [](const LogicalDrive& drive) {
        return std::tuple(drive.blocks, drive.blockSize, drive.stripBlocks, drive.offset, drive.dataDriveCount());
    };
    return rowsOf(one) == rowsOf(other);
}

bool takesWholeCopies(const LogicalDrive& source, const LogicalDrive& twin)
{
    std::vector<unsigned> takenFromSet(source.dataDriveCount());
    for (std::size_t position = 0; position < source.dataDrives.size(); ++position)
        takenFromSet.at(redundancyGroup(source, position)) += twin.usesDataDrive(source.dataDrives[position]);
    return std::ranges::all_of(takenFromSet, [&](unsigned taken) { return taken == copiesOf(twin); });
}

Fault findSplitFault(const Controller& controller, const LogicalDrive& source, const LogicalDrive& twin)
{
    if (twin.number >= controller.maxLogicalDrives || controller.findLogicalDrive(twin.number))
        return "the twin's number is not free";
    if (copiesOf(twin) == 0 || copiesOf(twin) >= copiesOf(source))
        return "the twin must have fewer copies than the mirror";
    if (unitStatus(controller, source) != LogicalDrive::kStatusOk)
        return "only a healthy mirror can be split";
    if (!holdSameRows(source, twin) || !takesWholeCopies(source, twin))
        return "the twin must take as many drives from each mirror set as it has copies, and keep the layout";
    if (!twin.spareDrives.empty())
        return "a twin begins without spares";
    return std::nullopt;
}

/// The payload describes the twin, except that the two signatures are the wrong way round.
Outcome split(BmicRequest& request, LogicalDrive& source, unsigned twinNumber)
{
    LogicalDrive twin = source;
    twin.number = twinNumber;
    if (const Fault fault = decodeConfiguration(request, twin))
        return rejected(*fault);
    if (const Fault fault = findSplitFault(request.controller, source, twin))
        return rejected(*fault);

    auto& settings = twin.state<VolumeSettings>();
    source.state<VolumeSettings>().otherSignature = settings.otherSignature;
    settings.signature = std::exchange(settings.otherSignature, signatureOf(source));

    source.raid = kLevelByCopies[copiesOf(source) - copiesOf(twin) - 1];
    std::erase_if(source.dataDrives, [&](unsigned drive) { return twin.usesDataDrive(drive); });

    // Unlike a new logical drive, a twin is encrypted only if its data is.
    const VolumeCrypto encryption = source.state<VolumeCrypto>();
    const unsigned mirrorNumber = source.number;
    createVolume(request.controller, std::move(twin)).state<VolumeCrypto>() = encryption;
    OnVolumeSplit::run(request.controller, mirrorNumber, twinNumber);
    return good();
}

bool mayAbsorb(const LogicalDrive& kept, const LogicalDrive& absorbed)
{
    const std::uint32_t partner = absorbed.state<VolumeSettings>().otherSignature;
    if (partner == 0)
        return absorbed.hidden && absorbed.raid == RaidLevel::Raid0;
    return partner == signatureOf(kept) && kept.state<VolumeSettings>().otherSignature == signatureOf(absorbed);
}

Fault findJoinFault(const LogicalDrive& kept, const LogicalDrive& absorbed, const LogicalDrive& joined)
{
    if (&kept == &absorbed || !mayAbsorb(kept, absorbed))
        return "the other logical drive is neither the twin nor a hidden RAID 0 drive";
    if (copiesOf(kept) == 0 || copiesOf(joined) != copiesOf(kept) + copiesOf(absorbed))
        return "the mirror must have the copies of both halves";
    if (!holdSameRows(kept, absorbed) || !holdSameRows(kept, joined))
        return "the halves and the mirror differ in their layout";

    Numbers drivesOfBoth;
    std::ranges::merge(kept.dataDrives, absorbed.dataDrives, std::back_inserter(drivesOfBoth));
    if (joined.dataDrives != drivesOfBoth)
        return "the mirror must lie on the drives of both halves";
    return std::nullopt;
}

Outcome join(BmicRequest& request, LogicalDrive& kept, unsigned absorbedNumber)
{
    const LogicalDrive* absorbed = request.controller.findLogicalDrive(absorbedNumber);
    if (!absorbed)
        return noSuchLogicalDrive();

    LogicalDrive joined = kept;
    if (const Fault fault = decodeConfiguration(request, joined))
        return rejected(*fault);
    if (const Fault fault = findJoinFault(kept, *absorbed, joined))
        return rejected(*fault);

    kept = std::move(joined);
    deleteVolume(request.controller, absorbedNumber);
    return good();
}

Outcome splitOrJoin(BmicRequest& request)
{
    const Controller& controller = request.controller;
    if (!supports(controller, Feature::SplitMirror))
        return rejected("the controller cannot split mirrors", kInvalidOpcode);
    LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();

    const auto sent = request.payload<LOGICAL_DRIVE_CONFIG>();
    if (sent.bBreakUpFlags == kSplit)
        return split(request, *drive, sent.wOtherVolumeDriveNumber);
    if (sent.bBreakUpFlags == kRemirror || (sent.bBreakUpFlags == kRollback && supports(controller, Feature::Rollback)))
        return join(request, *drive, sent.wOtherVolumeDriveNumber);
    return rejected("no such way to split or join");
}

const BmicCommands kCommands{
    {0x5E, Direction::Out, splitOrJoin, sizeof(LOGICAL_DRIVE_CONFIG)},
};

} // namespace
} // namespace Sim
