#include "operations/config/mirror/twins.h"

#include "core/device_sort.h"
#include "interface/vocabulary.h"
#include "operations/config/left_undone.h"
#include "operations/config/mirror/checks.h"
#include "operations/registry/filters/deletion_filter.h"
#include "schema/array/array.h"
#include "schema/array/boot_settings.h"
#include "schema/array/logical_drive.h"
#include "schema/identity.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

bool nameEachOther(const Twins& twins)
{
    return twins.own->GetValueFor(ATTR_NAME_SIGNATURE_OTHER) == twins.other->GetValueFor(ATTR_NAME_SIGNATURE) &&
           twins.other->GetValueFor(ATTR_NAME_SIGNATURE_OTHER) == twins.own->GetValueFor(ATTR_NAME_SIGNATURE);
}

bool isRaid1(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_1);
}

/// Two arrays that say which they are, and are not the same.
bool areTwoArrays(const Schema::Array& own, const Schema::Array& other)
{
    return &own != &other && own.HasAttribute(ATTR_NAME_ARRAY_NUMBER) && other.HasAttribute(ATTR_NAME_ARRAY_NUMBER) &&
           !Schema::agreeOn(own, other, ATTR_NAME_ARRAY_NUMBER);
}

bool areHalves(const Schema::Array& own, const Schema::Array& other, const Core::Device& controller)
{
    if (!areTwoArrays(own, other) || !Schema::agreeOn(own, other, ATTR_NAME_INTERFACE))
        return false;

    const std::vector<Twins> pairs = pairLogicalDrives(own, other);
    return !pairs.empty() && std::ranges::all_of(pairs, [&](const Twins& twins) {
        return checkStatusOk(*twins.own) && checkStatusOk(*twins.other) &&
               twins.own->IsSplitMirrorPartner(controller, *twins.other);
    });
}

/// The boot volumes that named a logical drive that a join absorbed name the one that took its place, as a deletion
/// takes a logical drive out of them: the controller must not be left booting from a volume that is gone.
class BootVolumesHandedOver {
public:
    void add(Schema::LogicalDrive& absorbed, const Schema::LogicalDrive& kept)
    {
        const Schema::BootSettingsHandOver handOver = Schema::handOverBootSettings(absorbed, &kept);
        if (handOver.mayStillName)
            noteLeftUndone({UndonePart::AbsorbedBootVolume, absorbed.GetDriveNumber()});
        if (!handOver.isWritten)
            return;
        const std::string successor = handOver.namesSuccessor ? std::to_string(kept.GetDriveNumber()) : "";
        const std::string change = std::to_string(absorbed.GetDriveNumber()) + "," + successor;
        if (handOver.wasPrimary)
            m_primary = change;
        if (handOver.wasSecondary)
            m_secondary = change;
    }

    /// The result, saying which boot volumes name another logical drive now.
    Core::OperationReturn namedIn(Core::OperationReturn result) const
    {
        if (!m_primary.empty())
            result = std::move(result).with(ATTR_NAME_OPERATION_PRIMARY_BOOT_VOLUME_HANDED_OVER, m_primary);
        if (!m_secondary.empty())
            result = std::move(result).with(ATTR_NAME_OPERATION_SECONDARY_BOOT_VOLUME_HANDED_OVER, m_secondary);
        return result;
    }

private:
    std::string m_primary;
    std::string m_secondary;
};

} // namespace

Core::Devices<Schema::LogicalDrive> logicalDrivesByOffset(const Schema::Array& array)
{
    auto drives = Core::descendants<Schema::LogicalDrive>(array);
    sortByAttribute(drives.begin(), drives.end(), {ATTR_NAME_DATA_OFFSET});
    return drives;
}

std::vector<Twins> pairLogicalDrives(const Schema::Array& own, const Schema::Array& other)
{
    const auto ownDrives = logicalDrivesByOffset(own);
    const auto otherDrives = logicalDrivesByOffset(other);
    if (ownDrives.size() != otherDrives.size())
        return {};

    std::vector<Twins> pairs;
    for (std::size_t position = 0; position < ownDrives.size(); ++position)
        pairs.push_back({ownDrives[position], otherDrives[position]});
    return pairs;
}

Core::Devices<Schema::Array> findOtherHalves(const Schema::Array& array)
{
    const auto controller = findController(array);
    auto arrays = Core::descendants<Schema::Array>(controller);
    std::erase_if(arrays, [&](const auto& other) { return !areHalves(array, *other, *controller); });
    return arrays;
}

Core::OperationReturn noSignatureMatch()
{
    return Core::refusal(ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH);
}

Core::OperationReturn joinEachPair(const Schema::Array& own, const Schema::Array& other, const KeepsOwn& keepsOwn,
                                   const JoinStep& join)
{
    const auto controller = findController(own);
    const bool hasThreeWayMirrors = controller && controller->IsAttributeTrue(ATTR_NAME_NWAY_MIRRORING_ENABLED);
    PhysicalDriveMap drives = own.GetDataDriveMap();
    drives |= other.GetDataDriveMap();

    const std::vector<Twins> pairs = pairLogicalDrives(own, other);
    std::vector<std::uint16_t> numbers;
    numbers.reserve(pairs.size());
    Core::Devices<Schema::LogicalDrive> absorbed;
    for (const Twins& twins : pairs) {
        numbers.push_back(twins.own->GetDriveNumber());
        absorbed.push_back(keepsOwn(twins) ? twins.other : twins.own);
    }
    // What an absorbed logical drive held is gone, as after a deletion.
    if (auto refusal = refuseWhileInUse(absorbed))
        return std::move(*refusal);

    BootVolumesHandedOver handedOver;
    Core::OperationReturn result = noSignatureMatch(); // Stays when there are no pairs.
    for (std::size_t joined = 0; joined < pairs.size(); ++joined) {
        const Twins& twins = pairs[joined];
        if (!nameEachOther(twins))
            return handedOver.namedIn(cutShortAfter(noSignatureMatch(), numbers, joined));
        if (!hasThreeWayMirrors && (isRaid1(*twins.own) || isRaid1(*twins.other)))
            return handedOver.namedIn(
                cutShortAfter(Core::refusal(ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED), numbers, joined));

        const bool hasMirroredHalf = isTwoWayMirror(*twins.own) || isTwoWayMirror(*twins.other);
        const bool keeps = keepsOwn(twins);
        Schema::LogicalDrive& kept = keeps ? *twins.own : *twins.other;
        Schema::LogicalDrive& gone = keeps ? *twins.other : *twins.own;
        result = join({kept.GetDriveNumber(), gone.GetDriveNumber()}, {drives, hasThreeWayMirrors && hasMirroredHalf});
        const bool isJoined = result || result.IsChangeMade();
        if (isJoined)
            handedOver.add(gone, kept);
        if (!result)
            return handedOver.namedIn(cutShortAfter(std::move(result), numbers, isJoined ? joined + 1 : joined));
    }
    return handedOver.namedIn(std::move(result));
}

Core::OperationReturn cutShortAfter(Core::OperationReturn failed, std::span<const std::uint16_t> numbers,
                                    std::size_t made)
{
    if (made == numbers.size())
        return Core::afterChange(std::move(failed));
    // A step that failed after one pair was made leaves the change in part, not made and followed by a failure.
    failed.RemoveAttribute(ATTR_NAME_OPERATION_CHANGE_MADE);
    if (made != 0)
        Core::nameLogicalDrives(numbers.first(made), numbers.subspan(made), failed);
    return failed;
}

} // namespace Operations
