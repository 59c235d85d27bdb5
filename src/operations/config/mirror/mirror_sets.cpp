#include "operations/config/mirror/mirror_sets.h"

#include "commands/bmic/controller_commands.h"
#include "core/capability.h"
#include "core/controller_memo.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/mirror/checks.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

using MirrorSet = std::vector<std::uint16_t>;
using MirrorSets = std::vector<MirrorSet>; ///< Empty when they are not known.

constexpr std::size_t kPairableDrives = std::extent_v<decltype(MIRROR_DRIVE_PAIR_INFO::pwPairedDrive)>;
constexpr std::size_t kMaxTriples = 96;
constexpr std::size_t kDrivesInTriple = 3;

/// For two copies, the entry of a drive is its partner, which must be another drive of the array that has no partner
/// yet: the answer is the firmware's, and a split must not take a drive of another array.
MirrorSets pairsOf(DriveMap unpaired, const MIRROR_DRIVE_PAIR_INFO& info)
{
    MirrorSets pairs;
    for (const std::uint16_t drive : unpaired.drives()) {
        if (!unpaired.test(drive))
            continue;
        unpaired.clear(drive);
        const std::uint16_t partner = info.pwPairedDrive[drive];
        if (partner >= unpaired.bitCapacity() || !unpaired.test(partner))
            return {};
        unpaired.clear(partner);
        pairs.push_back({drive, partner});
    }
    return pairs;
}

/// For three copies, the entry of a drive is the index of its set.
MirrorSets triplesOf(const DriveMap& drives, const MIRROR_DRIVE_PAIR_INFO& info)
{
    MirrorSets triples(kMaxTriples);
    std::size_t members = 0;
    for (const std::uint16_t drive : drives.drives()) {
        if (const std::uint16_t index = info.pwPairedDrive[drive]; index < kMaxTriples) {
            triples[index].push_back(drive);
            ++members;
        }
    }
    triples.resize(members / kDrivesInTriple);
    const auto isComplete = [](const MirrorSet& triple) { return triple.size() == kDrivesInTriple; };
    return std::ranges::all_of(triples, isComplete) ? triples : MirrorSets();
}

/// Null where the controller did not answer.
std::optional<MirrorSets> readMirrorSets(Schema::LogicalDrive& logicalDrive, const DriveMap& drives, bool isThreeWay)
{
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> info(logicalDrive.GetDriveNumber());
    if (!info.execute(logicalDrive))
        return std::nullopt;
    return isThreeWay ? triplesOf(drives, info.payload()) : pairsOf(drives, info.payload());
}

/// Those on which all logical drives agree; null where one of them could not be read, which is no disagreement.
std::optional<MirrorSets> readMirrorSets(Schema::Array& array)
{
    const auto logicalDrives = Core::descendants<Schema::LogicalDrive>(array);
    const DriveMap& drives = array.GetDataDriveMap();
    if (logicalDrives.empty() || !drives.any() || drives.drives().back() >= kPairableDrives)
        return MirrorSets();

    const bool isThreeWay = isThreeWayMirror(*logicalDrives.front());
    std::optional<MirrorSets> sets = readMirrorSets(*logicalDrives.front(), drives, isThreeWay);
    if (!sets || sets->empty())
        return sets;
    for (auto other = logicalDrives.begin() + 1; other != logicalDrives.end(); ++other) {
        const std::optional<MirrorSets> own = readMirrorSets(**other, drives, isThreeWay);
        if (!own || *own != *sets)
            return own ? MirrorSets() : own;
    }
    return sets;
}

/// The unique identifiers of a controller's drives by the texts of their numbers; where two share one, the first in
/// tree order.
using DriveIds = std::map<std::string, std::string, std::less<>>;

DriveIds collectDriveIds(const Core::DevicePtr& controller)
{
    DriveIds ids;
    for (const auto& drive : Core::descendants<Schema::PhysicalDrive>(controller)) {
        if (drive->HasAttribute(ATTR_NAME_DEVICE_NUMBER))
            ids.try_emplace(drive->GetValueFor(ATTR_NAME_DEVICE_NUMBER), drive->GetValueFor(ATTR_NAME_UNIQUE_ID));
    }
    return ids;
}

/// Empty when the controller has no such drive. Every mirrored array of the controller asks.
std::string physicalDriveUniqueId(const Core::DevicePtr& controller, std::uint16_t number)
{
    static Core::ControllerMemo<DriveIds> memo;
    const auto ids = memo.of(controller, collectDriveIds);
    const auto found = ids->find(std::to_string(number));
    return found != ids->end() ? found->second : "";
}

/// Leaves out a pair of which a drive is unknown.
void addMirrorDriveCapability(Core::Capability& root, const std::vector<std::string>& pair)
{
    if (pair.front().empty() || pair.back().empty())
        return;
    Core::Capability& choice = root.addClass(ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device});
    choice.addInstance(pair.front(), Core::kDefault);
    choice.addInstance(pair.back());
}

void addMirrorDriveSetCapability(Core::Capability& root, const std::vector<std::string>& triple)
{
    Core::Capability& choice = root.addClass(
        ATTR_NAME_UNIQUE_ID, {.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
    for (const std::string& drive : triple)
        choice.addInstance(drive, {.isDefault = &drive != &triple.back()});
}

} // namespace

bool describeMirrorSets(Schema::Array& array, Core::Capability& root)
{
    const std::optional<MirrorSets> sets = readMirrorSets(array);
    if (!sets) {
        root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
        return false;
    }
    const auto controller = findController(array);
    for (const MirrorSet& set : *sets) {
        std::vector<std::string> ids;
        for (const std::uint16_t number : set)
            ids.push_back(physicalDriveUniqueId(controller, number));

        if (set.size() == kDrivesInTriple)
            addMirrorDriveSetCapability(root, ids);
        else
            addMirrorDriveCapability(root, ids);
    }
    if (!root.HasChildren())
        root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH);
    return root.HasChildren();
}

Core::FilterReturn checkMirrorSets(Schema::Array& array)
{
    Core::Capability root;
    return describeMirrorSets(array, root) ? Core::available()
                                           : Core::unavailable(root.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON));
}

} // namespace Operations
