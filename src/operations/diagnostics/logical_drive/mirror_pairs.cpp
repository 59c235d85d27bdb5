// The mirror partner, or the parity group, of each drive of a logical drive.

#include "operations/diagnostics/logical_drive/volume_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

void decodePartner(const Node& drive, std::uint64_t partner)
{
    drive.annotate({ATTR_NAME_ASSOCIATION, associationByDeviceNumber(partner)});
}

void decodeGroup(const Node& drive, std::uint64_t group)
{
    drive.annotate({ATTR_NAME_PARITY_GROUP, std::to_string(group)});
}

constexpr DriveArray kPartners{"pwPairedDrive", kFixedMember,    DriveKind::Physical,
                               Entry::Word,     Select::Present, decodePartner};
constexpr DriveArray kGroups{"pwPairedDrive", kFixedMember,    DriveKind::Physical,
                             Entry::Word,     Select::Present, decodeGroup};

/// Its entries are shown as partners whatever the RAID level.
constexpr DriveArray kExtended{"wExtendedPairedDrive", "wOffsetToExtendedPairedDrive",
                               DriveKind::Physical,    Entry::Word,
                               Select::Present,        decodePartner};

bool canSplitMirrors(Core::Device& drive)
{
    const auto controller = Core::descendant<Schema::ArrayController>(findControllerOrHBA(drive));
    return controller && controller->IsSplitMirrorSupported();
}

/// Null for a RAID level without pairs or groups.
const DriveArray* pairingOf(const Core::Device& drive)
{
    if (const Schema::RaidLevel* shape = Schema::findRaidLevel(drive.GetValueFor(ATTR_NAME_RAID));
        shape && shape->isTwoWayMirror())
        return &kPartners;
    if (drive.HasAnyAttributeValue(
            ATTR_NAME_RAID, {ATTR_VALUE_RAID_1ADM, ATTR_VALUE_RAID_10ADM, ATTR_VALUE_RAID_50, ATTR_VALUE_RAID_60}))
        return &kGroups;
    return nullptr;
}

/// A small controller has no extended array, and its fixed one is shown again in that place.
void dumpExtendedPairs(const StructureView& pairs, const KnownDrives& drives)
{
    const bool isSmall = drives.limits.physicalDrives <= kFixedPhysicalDrives;
    const DriveEntries entries = readDriveArray(pairs, isSmall ? kPartners : kExtended, drives.limits);
    if (entries.count() != 0)
        addDriveNodes(addExtraMember(pairs, kExtended, entries), kExtended, entries, drives);
}

} // namespace

void dumpMirrorPairs(Schema::LogicalDrive& drive, const Node& parent, const DriveMap& members)
{
    constexpr std::uint64_t kMostDrivesWithoutExtension = 512;
    const DriveArray* pairing = pairingOf(drive);
    if (!pairing || !canSplitMirrors(drive))
        return;
    const auto pairs = dumpCommand(SenseLogicalDriveCommand<MirrorDrivePairInfoTrait>(drive.GetDriveNumber()), drive,
                                   "MIRROR_DRIVE_PAIR_INFO", parent);
    if (!pairs)
        return;
    const KnownDrives drives{.limits = drive, .physical = members};
    dumpDriveArrays(*pairs, {pairing, 1}, drives);
    if (pairs->valueOf("wMaximumPhysicalDrivesPerLogicalUnit") > kMostDrivesWithoutExtension)
        dumpExtendedPairs(*pairs, drives);
}

} // namespace Operations::Diagnostics
