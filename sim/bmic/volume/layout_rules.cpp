#include "sim/bmic/volume/layout_rules.h"

#include "sim/bmic/drive/device_identity.h"
#include "sim/bmic/drive/erase.h"
#include "sim/bmic/features.h"
#include "sim/bmic/modes.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace Sim {
namespace {

using Fault = std::optional<std::string>;

struct LevelRule {
    RaidLevel level;
    std::optional<Feature> feature;
    unsigned minDataDrivesPerGroup;
    unsigned minGroups = 0;
};

constexpr LevelRule kLevelRules[] = {
    {RaidLevel::Raid0, std::nullopt, 1},
    {RaidLevel::Raid1, std::nullopt, 1},
    {RaidLevel::Raid1Adm, Feature::TripleMirror, 1},
    {RaidLevel::Raid4, Feature::Raid5, 2},
    {RaidLevel::Raid5, Feature::Raid5, 2},
    {RaidLevel::Raid50, Feature::Raid50, 2, 2},
    {RaidLevel::Raid6, Feature::Raid6, 2},
    {RaidLevel::Raid60, Feature::Raid60, 2, 2},
};

Fault findLevelFault(const Controller& controller, const LogicalDrive& wanted)
{
    const LevelRule& rule = *std::ranges::find(kLevelRules, wanted.raid, &LevelRule::level);
    if (rule.feature && !supports(controller, *rule.feature))
        return "the controller lacks the RAID level";
    if (wanted.parityGroups < rule.minGroups ||
        wanted.dataDriveCount() < rule.minDataDrivesPerGroup * std::max(wanted.parityGroups, 1U))
        return "the number of drives does not suit the RAID level";
    if (wanted.dataDrives.size() > maxDrivesPerArray(controller))
        return "too many drives for one array";
    if (!std::has_single_bit(wanted.stripBlocks) || wanted.stripBlocks < Limits::kMinStripBlocks ||
        wanted.stripBlocks > controller.state<Limits>().maxStripBlocks)
        return "no such strip size";
    if (wanted.stripInBlocks() == 0 || wanted.stripBlocks % wanted.sectorsPerBlock() != 0)
        return "the strip does not hold whole blocks";
    if (wanted.blocks * wanted.sectorsPerBlock() > std::numeric_limits<std::uint32_t>::max() &&
        !supports(controller, Feature::LargeLogicalDrives))
        return "too large for the controller";
    return std::nullopt;
}

Fault findUnusableDisk(const Controller& controller, unsigned number)
{
    const Device* device = controller.findDevice(number);
    if (!device || !countsAsDisk(controller, *device))
        return "is not a disk";
    if (device->failed || device->state<Erase>().word != 0)
        return "has failed or is being erased";
    if (runningMode(controller, *device) == PortMode::Hba)
        return "is in HBA mode";
    return std::nullopt;
}

/// While an array is mirrored through joins, its new drives serve the finished mirrors and the next hidden half.
bool isHiddenHalfBeside(const LogicalDrive& mirror, const LogicalDrive& wanted)
{
    return wanted.hidden && wanted.raid == RaidLevel::Raid0 && mirror.raid == RaidLevel::Raid1 &&
           mirror.dataDrives.size() == 2 * wanted.dataDrives.size() &&
           std::ranges::includes(mirror.dataDrives, wanted.dataDrives);
}

/// A drive may join where it is free, or where `wanted` joins the whole array that the drive is in.
Fault findJoiningFault(const Controller& controller, const LogicalDrive& wanted, unsigned number)
{
    if (Fault fault = findUnusableDisk(controller, number))
        return fault;

    const Device& joining = *controller.findDevice(number);
    if (joining.blockSize != wanted.blockSize)
        return "has another block size";
    for (const unsigned fellow : wanted.dataDrives) {
        if (const Device* device = controller.findDevice(fellow); device && device->interface != joining.interface)
            return "has another interface than the rest of the array";
    }
    for (const LogicalDrive& other : controller.logicalDrives) {
        if (other.number == wanted.number)
            continue;
        if (other.usesSpareDrive(number))
            return "is a spare";
        if (other.usesDataDrive(number) && other.dataDrives != wanted.dataDrives && !isHiddenHalfBeside(other, wanted))
            return "belongs to another array";
    }
    return std::nullopt;
}

Fault findSpareFault(const Controller& controller, const LogicalDrive& wanted, const LogicalDrive& current,
                     unsigned number)
{
    if (wanted.usesDataDrive(number))
        return "is both a data drive and a spare";
    if (current.usesSpareDrive(number))
        return std::nullopt;

    const auto holdsData = [&](const LogicalDrive& other) {
        return other.number != wanted.number && other.usesDataDrive(number);
    };
    if (std::ranges::any_of(controller.logicalDrives, holdsData))
        return "is a data drive and cannot be a spare";
    return findUnusableDisk(controller, number);
}

std::string aboutDrive(unsigned number, const std::string& fault)
{
    return "drive " + std::to_string(number) + " " + fault;
}

} // namespace

Fault findLayoutFault(const Controller& controller, const LogicalDrive& wanted)
{
    const LogicalDrive* existing = controller.findLogicalDrive(wanted.number);
    const LogicalDrive current = existing ? *existing : LogicalDrive();
    if (!haveSameLayout(current, wanted)) {
        if (Fault fault = findLevelFault(controller, wanted))
            return fault;
    }
    for (const unsigned number : wanted.dataDrives) {
        if (const Fault fault = current.usesDataDrive(number) ? Fault() : findJoiningFault(controller, wanted, number))
            return aboutDrive(number, *fault);
    }
    for (const unsigned number : wanted.spareDrives) {
        if (const Fault fault = findSpareFault(controller, wanted, current, number))
            return aboutDrive(number, *fault);
    }
    return controller.findExtentFault(wanted);
}

bool haveSameLayout(const LogicalDrive& one, const LogicalDrive& other)
{
    const auto layoutOf = [](const LogicalDrive& drive) {
        return std::tie(drive.dataDrives, drive.raid, drive.parityGroups, drive.stripBlocks, drive.blockSize,
                        drive.blocks, drive.offset);
    };
    return layoutOf(one) == layoutOf(other);
}

} // namespace Sim
