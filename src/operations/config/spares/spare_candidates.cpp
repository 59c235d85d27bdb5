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

bool isLargeEnough(const Core::Device& drive, const Schema::Array& array)
{
    return drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS) >= array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
}

bool hasSameInterface(const Core::Device& drive, const Schema::Array& array)
{
    return drive.GetValueFor(ATTR_NAME_INTERFACE) == array.GetValueFor(ATTR_NAME_INTERFACE);
}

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

/// A roaming spare becomes a data drive for good, so it cannot serve two arrays.
class SpareOffer {
public:
    SpareOffer(const Schema::Array& array, const Core::Device& controller) : m_array(array), m_controller(controller) {}

    /// The class of the drives on offer in that mode; null without any.
    Core::CapabilityPtr drivesFor(SpareRebuildMode mode) const
    {
        const auto drives = std::make_shared<CapabilityClass>(
            ATTR_NAME_UNIQUE_ID,
            Core::ArgumentShape{.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
        const auto offer = [&](const Schema::PhysicalDrive& drive, bool isOwn) {
            drives->addInstance(drive.GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = isOwn, .isCurrent = isOwn});
            return true;
        };
        forEachCandidate(spares(), mode, offer);
        forEachCandidate(collectUnassignedDrives(m_controller), mode, offer);
        drives->setCountLimits(0, drives->Children().size());
        return drives->HasChildren() ? drives : nullptr;
    }

    bool hasDrivesFor(SpareRebuildMode mode) const
    {
        const auto stop = [](const Schema::PhysicalDrive&, bool) { return false; };
        return !forEachCandidate(spares(), mode, stop) ||
               !forEachCandidate(collectUnassignedDrives(m_controller), mode, stop);
    }

private:
    PhysicalDrives spares() const
    {
        PhysicalDrives drives;
        for (const auto& spare : *spareDrivesOf(m_controller.GetOwner()))
            drives.push_back(spare.lock());
        return drives;
    }

    /// Hands each of the drives that is on offer in that mode to `take`, until that answers false; answers whether it
    /// went through all of them.
    template <typename Take>
    bool forEachCandidate(const PhysicalDrives& drives, SpareRebuildMode mode, Take take) const
    {
        for (const auto& drive : drives) {
            const bool isOwn = m_array.GetSpareDriveMap().test(drive->GetDeviceNumber());
            if (isFit(*drive) && (isOwn ? canStay(*drive, mode) : canJoin(*drive, mode)) && !take(*drive, isOwn))
                return false;
        }
        return true;
    }

    bool isFit(const Core::Device& drive) const
    {
        return isFitToJoin(drive, m_controller) &&
               !drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING);
    }

    bool canStay(const Core::Device& spare, SpareRebuildMode mode) const
    {
        const bool isShared = Core::findAssociated(spare, ASSOCIATION_SPARE_DRIVE).size() > 1;
        const bool isOfUnknownSize = spare.GetNumber(ATTR_NAME_TOTAL_BLOCKS) == 0;
        return (isOfUnknownSize || isLargeEnough(spare, m_array)) && !(isShared && mode == SpareRebuildMode::Roaming);
    }

    bool canJoin(const Core::Device& drive, SpareRebuildMode mode) const
    {
        return isLargeEnough(drive, m_array) && hasSameInterface(drive, m_array) &&
               (isUnassigned(drive) || (mode == SpareRebuildMode::Dedicated && !roamsElsewhere(drive)));
    }

    bool roamsElsewhere(const Core::Device& spare) const
    {
        const Core::DeviceList arrays = Core::findAssociated(spare, ASSOCIATION_SPARE_DRIVE);
        return m_controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) && !arrays.empty() &&
               hasRoamingSpares(*arrays.front());
    }

    const Schema::Array& m_array;
    const Core::Device& m_controller;
};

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

    const SpareOffer offer(array, *controller);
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

    const SpareOffer offer(array, *controller);
    if (offer.hasDrivesFor(SpareRebuildMode::Dedicated))
        return true;
    return controller->IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) && mayRoam(array, *controller) &&
           offer.hasDrivesFor(SpareRebuildMode::Roaming);
}

Core::OperationReturn checkCanBeSpare(const Core::Device& drive, const Schema::Array& array,
                                      const Core::Device& controller)
{
    const std::string status = drive.GetValueFor(ATTR_NAME_STATUS);
    if (status != ATTR_VALUE_STATUS_OK &&
        (status != ATTR_VALUE_STATUS_PREDICTIVE_FAILURE || rebuildsPredictively(controller)))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK);
    if (!hasSameInterface(drive, array) || drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    if (drive.HasAttribute(ATTR_NAME_TOTAL_BLOCKS) && !isLargeEnough(drive, array))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL);
    return Core::success();
}

} // namespace Operations
