#include "operations/config/spares/spare_candidates.h"

#include "core/controller_memo.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::SpareRebuildMode;

namespace {

using DriveList = std::vector<std::weak_ptr<Schema::PhysicalDrive>>;

/// The spare drives of a controller, in tree order. Every array of the controller asks for them.
std::shared_ptr<const DriveList> spareDrivesOf(const Core::DevicePtr& controller)
{
    static Core::ControllerMemo<DriveList> memo;
    return memo.of(controller, [](const Core::DevicePtr& owner) {
        const auto spares =
            Core::descendants<Schema::PhysicalDrive>(owner, {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE}});
        return DriveList(spares.begin(), spares.end());
    });
}

/// A drive that may stand by for an array, and what the rules of spares ask of its present role.
struct Candidate {
    std::shared_ptr<Schema::PhysicalDrive> drive;
    bool isOwn = false;
    bool isUnassigned = false;
    /// A spare of more than one array.
    bool isShared = false;
    /// A spare of an array whose spares roam.
    bool roamsElsewhere = false;
};

/// What an offer of spares needs of the array: its kind and size of drive, and the drives around it, the spares of
/// the controller first and then its unassigned drives that are fit to join, each in tree order.
struct SpareField {
    std::string interface;
    std::uint64_t blocksPerDrive = 0;
    std::vector<Candidate> candidates;
};

bool isLargeEnough(const Core::Device& drive, std::uint64_t blocksPerDrive)
{
    return drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS) >= blocksPerDrive;
}

bool roamsElsewhere(const Core::Device& spare, const Core::Device& controller)
{
    const Core::DeviceList arrays = Core::findAssociated(spare, ASSOCIATION_SPARE_DRIVE);
    return controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) && !arrays.empty() &&
           hasRoamingSpares(*arrays.front());
}

SpareField fieldOf(const Schema::Array& array, const Core::Device& controller)
{
    SpareField field{.interface = array.GetValueFor(ATTR_NAME_INTERFACE),
                     .blocksPerDrive = array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)};
    const auto isOwn = [&](const Schema::PhysicalDrive& drive) {
        return array.GetSpareDriveMap().test(drive.GetDeviceNumber());
    };
    for (const auto& weak : *spareDrivesOf(controller.GetOwner())) {
        const auto spare = weak.lock();
        field.candidates.push_back({.drive = spare,
                                    .isOwn = isOwn(*spare),
                                    .isShared = Core::findAssociated(*spare, ASSOCIATION_SPARE_DRIVE).size() > 1,
                                    .roamsElsewhere = roamsElsewhere(*spare, controller)});
    }
    for (const auto& drive : collectUnassignedDrives(controller))
        field.candidates.push_back({.drive = drive, .isOwn = isOwn(*drive), .isUnassigned = true});
    return field;
}

SpareField fieldOf(const PlannedArray& array, const Core::Device& controller)
{
    SpareField field;
    if (!array.dataDrives.empty())
        field.interface = array.dataDrives.front()->GetValueFor(ATTR_NAME_INTERFACE);
    // The array is as large on each drive as its smallest drive.
    for (const auto& drive : array.dataDrives) {
        const std::uint64_t blocks = drive->GetNumber(ATTR_NAME_TOTAL_BLOCKS);
        field.blocksPerDrive = &drive == &array.dataDrives.front() ? blocks : std::min(field.blocksPerDrive, blocks);
    }
    for (const auto& spare : array.dedicatedSparesOfOthers)
        field.candidates.push_back({.drive = spare});
    for (const auto& drive : array.unassigned) {
        if (isFitToJoin(*drive, controller))
            field.candidates.push_back({.drive = drive, .isUnassigned = true});
    }
    return field;
}

/// A roaming spare becomes a data drive for good, so it cannot serve two arrays.
class SpareOffer {
public:
    SpareOffer(const SpareField& field, const Core::Device& controller) : m_field(field), m_controller(controller) {}

    /// The class of the drives on offer in that mode; null without any.
    Core::CapabilityPtr drivesFor(SpareRebuildMode mode) const
    {
        const auto drives = std::make_shared<CapabilityClass>(
            ATTR_NAME_UNIQUE_ID,
            Core::ArgumentShape{.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
        forEachCandidate(mode, [&](const Candidate& candidate) {
            drives->addInstance(candidate.drive->GetValueFor(ATTR_NAME_UNIQUE_ID),
                                {.isDefault = candidate.isOwn, .isCurrent = candidate.isOwn});
            return true;
        });
        drives->setCountLimits(0, drives->Children().size());
        return drives->HasChildren() ? drives : nullptr;
    }

    bool hasDrivesFor(SpareRebuildMode mode) const
    {
        return !forEachCandidate(mode, [](const Candidate&) { return false; });
    }

private:
    /// Hands each of the drives that is on offer in that mode to `take`, until that answers false; answers whether it
    /// went through all of them.
    template <typename Take>
    bool forEachCandidate(SpareRebuildMode mode, Take take) const
    {
        for (const Candidate& candidate : m_field.candidates) {
            if (isFit(*candidate.drive) && (candidate.isOwn ? canStay(candidate, mode) : canJoin(candidate, mode)) &&
                !take(candidate))
                return false;
        }
        return true;
    }

    bool isFit(const Core::Device& drive) const
    {
        return isFitToJoin(drive, m_controller) &&
               !drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING);
    }

    bool canStay(const Candidate& spare, SpareRebuildMode mode) const
    {
        const bool isOfUnknownSize = spare.drive->GetNumber(ATTR_NAME_TOTAL_BLOCKS) == 0;
        return (isOfUnknownSize || isLargeEnough(*spare.drive, m_field.blocksPerDrive)) &&
               !(spare.isShared && mode == SpareRebuildMode::Roaming);
    }

    bool canJoin(const Candidate& candidate, SpareRebuildMode mode) const
    {
        return isLargeEnough(*candidate.drive, m_field.blocksPerDrive) &&
               candidate.drive->GetValueFor(ATTR_NAME_INTERFACE) == m_field.interface &&
               (candidate.isUnassigned || (mode == SpareRebuildMode::Dedicated && !candidate.roamsElsewhere));
    }

    const SpareField& m_field;
    const Core::Device& m_controller;
};

/// Only a controller with roaming spares offers a choice of mode, and it offers a mode only with a drive for it.
bool offersMode(const SpareField& field, const Core::Device& controller, bool mayRoam, SpareRebuildMode mode)
{
    return controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) &&
           (mode == SpareRebuildMode::Dedicated || mayRoam) && SpareOffer(field, controller).hasDrivesFor(mode);
}

bool hasDrivesFor(const SpareField& field, const Core::Device& controller, bool mayRoam)
{
    return SpareOffer(field, controller).hasDrivesFor(SpareRebuildMode::Dedicated) ||
           offersMode(field, controller, mayRoam, SpareRebuildMode::Roaming);
}

} // namespace

bool hasRaid0Drive(const Core::Device& array)
{
    return Core::findDescendant(array, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0}}) != nullptr;
}

bool hasRoamingSpares(const Core::Device& array)
{
    return array.HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
}

namespace {

bool mayRoam(const Schema::Array& array, const Core::Device& controller)
{
    return rebuildsPredictively(controller) || !array.GetLogicalDriveMap().any() || !hasRaid0Drive(array);
}

} // namespace

void describeSpareCandidates(const Schema::Array& array, Core::Capability& root)
{
    const Core::DevicePtr controller = findController(array);
    if (!controller)
        return;

    const SpareField field = fieldOf(array, *controller);
    const SpareOffer offer(field, *controller);
    const Core::CapabilityPtr dedicated = offer.drivesFor(SpareRebuildMode::Dedicated);
    if (!controller->IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED)) {
        if (dedicated)
            root.AddCapability(dedicated);
        return;
    }

    const Core::CapabilityPtr roaming =
        mayRoam(array, *controller) ? offer.drivesFor(SpareRebuildMode::Roaming) : nullptr;
    if (!dedicated && !roaming)
        return;

    Core::Capability& modes = root.addClass(ATTR_NAME_SPARE_REBUILD_MODE);
    const bool isRoaming = hasRoamingSpares(array);
    if (dedicated)
        modes.addInstance(ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED, {.isDefault = true, .isCurrent = !isRoaming})
            .AddCapability(dedicated);
    if (roaming)
        modes.addInstance(ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING, {.isCurrent = isRoaming}).AddCapability(roaming);
}

bool hasSpareCandidates(const Schema::Array& array)
{
    const Core::DevicePtr controller = findController(array);
    if (!controller)
        return false;

    return hasDrivesFor(fieldOf(array, *controller), *controller, mayRoam(array, *controller));
}

namespace {

bool mayRoam(const PlannedArray& array, const Core::Device& controller)
{
    return rebuildsPredictively(array, controller) || !array.hasRaid0Drive;
}

/// `isDataDrive` tells whether the drive holds data then.
Core::OperationReturn checkCanStandBy(const Core::Device& drive, const SpareField& field, bool isDataDrive,
                                      const Core::Device& controller)
{
    const std::string status = drive.GetValueFor(ATTR_NAME_STATUS);
    if (status != ATTR_VALUE_STATUS_OK &&
        (status != ATTR_VALUE_STATUS_PREDICTIVE_FAILURE || rebuildsPredictively(controller)))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK);
    if (drive.GetValueFor(ATTR_NAME_INTERFACE) != field.interface || isDataDrive)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    if (drive.HasAttribute(ATTR_NAME_TOTAL_BLOCKS) && !isLargeEnough(drive, field.blocksPerDrive))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL);
    return Core::success();
}

} // namespace

bool rebuildsPredictively(const PlannedArray& array, const Core::Device& controller)
{
    return array.rebuildsPredictively.value_or(rebuildsPredictively(controller));
}

bool hasSpareCandidates(const PlannedArray& array, const Core::Device& controller)
{
    return hasDrivesFor(fieldOf(array, controller), controller, mayRoam(array, controller));
}

bool offersSpareMode(const PlannedArray& array, const Core::Device& controller, std::string_view mode)
{
    const bool isDedicated = mode == ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED;
    if (!isDedicated && mode != ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)
        return false;
    return offersMode(fieldOf(array, controller), controller, mayRoam(array, controller),
                      isDedicated ? SpareRebuildMode::Dedicated : SpareRebuildMode::Roaming);
}

Core::OperationReturn checkCanBeSpare(const Core::Device& drive, const Schema::Array& array,
                                      const Core::Device& controller)
{
    const SpareField field{.interface = array.GetValueFor(ATTR_NAME_INTERFACE),
                           .blocksPerDrive = array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)};
    return checkCanStandBy(drive, field, drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA),
                           controller);
}

Core::OperationReturn checkCanBeSpare(const Core::Device& drive, const PlannedArray& array,
                                      const Core::Device& controller)
{
    return checkCanStandBy(drive, fieldOf(array, controller), false, controller);
}

} // namespace Operations
