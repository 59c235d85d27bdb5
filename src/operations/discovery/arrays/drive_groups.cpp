#include "operations/discovery/arrays/drive_groups.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "schema/array/array.h"
#include "schema/array/drive_group.h"
#include "schema/array/raid_level.h"

#include <algorithm>
#include <map>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// Device numbers, group by group.
using Groups = std::vector<std::vector<std::uint16_t>>;

Core::FilterReturn requireLevel(const Core::Device& drive, std::initializer_list<std::string_view> levels)
{
    return Core::available().require(drive.HasAnyAttributeValue(ATTR_NAME_RAID, levels),
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

/// The sets of data drives that protect each other; none when the command fails.
Groups senseRedundancySets(Schema::LogicalDrive& drive, Core::OperationReturn& result)
{
    const auto array = Core::ancestor<Schema::Array>(drive);
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairInfo(drive.GetDriveNumber());
    if (!array || !executeAndReport(pairInfo, drive, result))
        return {};

    // A two-copy mirror names each drive's partner; the other levels give the number of its set.
    const Schema::RaidLevel* shape = Schema::findRaidLevel(drive.GetValueFor(ATTR_NAME_RAID));
    const bool namesPartners = shape && shape->isTwoWayMirror();
    const PairedDrives entries(drive, pairInfo.buffer());
    std::map<std::uint64_t, std::vector<std::uint16_t>> members;
    for (const std::uint16_t number : array->GetDataDriveMap().drives()) {
        const std::uint64_t entry = entries.get(number);
        members[namesPartners ? std::min<std::uint64_t>(number, entry) : entry].push_back(number);
    }

    Groups sets;
    for (auto& [key, set] : members)
        sets.push_back(std::move(set));
    return sets;
}

Groups copiesOf(const Groups& mirrorSets)
{
    Groups copies;
    for (const auto& set : mirrorSets) {
        copies.resize(std::max(copies.size(), set.size()));
        for (std::size_t copy = 0; copy < set.size(); ++copy)
            copies[copy].push_back(set[copy]);
    }
    return copies;
}

template <typename Group>
void addGroups(Schema::LogicalDrive& drive, const Groups& groups)
{
    std::uint8_t number = 0;
    for (const auto& members : groups)
        drive.AddDevice(std::make_shared<Group>(number++, members));
}

} // namespace

Core::FilterReturn DiscoverMirrorGroup::availability(Schema::LogicalDrive& drive) const
{
    return requireLevel(drive, {ATTR_VALUE_RAID_1, ATTR_VALUE_RAID_1ADM, ATTR_VALUE_RAID_10, ATTR_VALUE_RAID_10ADM});
}

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    addGroups<Schema::MirrorGroup>(drive, copiesOf(senseRedundancySets(drive, result)));
    return result;
}

Core::FilterReturn DiscoverParityGroup::availability(Schema::LogicalDrive& drive) const
{
    return requireLevel(drive, {ATTR_VALUE_RAID_50, ATTR_VALUE_RAID_60, ATTR_VALUE_RAID_10, ATTR_VALUE_RAID_10ADM});
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    addGroups<Schema::ParityGroup>(drive, senseRedundancySets(drive, result));
    return result;
}

} // namespace Operations
