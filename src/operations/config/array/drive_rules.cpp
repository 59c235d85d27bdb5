#include "operations/config/array/drive_rules.h"

#include "core/controller_memo.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "schema/array/array.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kUnusableStatuses[] = {
    ATTR_VALUE_STATUS_NOT_SUPPORTED,     ATTR_VALUE_STATUS_FAILED,
    ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_STATUS_ERASE_COMPLETED,
    ATTR_VALUE_STATUS_ERASE_FAILED,      ATTR_VALUE_STATUS_ERASE_ABORTED,
};

template <typename Predicate>
PhysicalDrives drivesWhere(const Core::DevicePtr& controller, Predicate isWanted)
{
    PhysicalDrives drives = Core::descendants<Schema::PhysicalDrive>(controller);
    std::erase_if(drives, [&](const auto& drive) { return !isWanted(*drive); });
    return drives;
}

std::uint64_t withoutReserved(std::uint64_t total, std::uint64_t reserved)
{
    return total - std::min(total, reserved);
}

/// Where the logical drive with the highest offset ends.
std::uint64_t usedExtent(const Core::Device& device)
{
    std::uint64_t lastOffset = 0;
    std::uint64_t end = 0;
    for (const auto& drive : findLogicalDrives(device)) {
        if (const std::uint64_t offset = drive->GetNumber(ATTR_NAME_DATA_OFFSET); offset >= lastOffset) {
            lastOffset = offset;
            end = offset + drive->GetNumber(ATTR_NAME_BLOCKS_PER_DRIVE);
        }
    }
    return end;
}

/// What a drive must agree on with an array, read once for all the drives of the controller.
class ArrayInterface {
public:
    explicit ArrayInterface(const Schema::Array& array)
        : m_interface(array.GetValueFor(ATTR_NAME_INTERFACE)),
          m_shingled(array.GetValueFor(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT))
    {}

    bool admits(const Core::Device& drive, DriveInterface interface) const
    {
        const bool sameInterface = drive.HasValueText(ATTR_NAME_INTERFACE, m_interface);
        if (interface == DriveInterface::Other)
            return !sameInterface;
        return sameInterface && drive.HasValueText(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, m_shingled);
    }

    /// The same, for the texts of a drive's interface and recording read before.
    bool admits(std::string_view driveInterface, std::string_view driveShingled, DriveInterface interface) const
    {
        const bool sameInterface = driveInterface == m_interface;
        if (interface == DriveInterface::Other)
            return !sameInterface;
        return sameInterface && driveShingled == m_shingled;
    }

private:
    std::string m_interface;
    std::string m_shingled;
};

/// An unassigned drive that is fit to join, with what the rules of an array compare of it.
struct JoinableDrive {
    std::weak_ptr<Schema::PhysicalDrive> drive;
    std::string interface;
    std::string shingled;
    std::uint64_t netBlocks = 0;
};

using JoinableDriveList = std::vector<JoinableDrive>;

/// In tree order.
JoinableDriveList collectJoinableDrives(const Core::DevicePtr& controller)
{
    JoinableDriveList drives;
    for (auto& drive : Core::descendants<Schema::PhysicalDrive>(controller)) {
        if (isUnassigned(*drive) && isFitToJoin(*drive, *controller))
            drives.push_back({.drive = drive,
                              .interface = drive->GetValueFor(ATTR_NAME_INTERFACE),
                              .shingled = drive->GetValueFor(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT),
                              .netBlocks = netBlocks(*drive)});
    }
    return drives;
}

std::shared_ptr<const JoinableDriveList> joinableDrives(const Core::DevicePtr& controller)
{
    static Core::ControllerMemo<JoinableDriveList> memo;
    return memo.of(controller, collectJoinableDrives);
}

} // namespace

PhysicalDrives drivesIn(const DriveMap& map, const Core::Device& device)
{
    return drivesWhere(findController(device),
                       [&](const Schema::PhysicalDrive& drive) { return map.test(drive.GetDeviceNumber()); });
}

bool isUsableDriveStatus(std::string_view status)
{
    return std::ranges::find(kUnusableStatuses, status) == std::end(kUnusableStatuses);
}

bool isFitToJoin(const Core::Device& drive, const Core::Device& controller)
{
    const std::string status = drive.GetValueFor(ATTR_NAME_STATUS);
    return isUsableDriveStatus(status) &&
           !(status == ATTR_VALUE_STATUS_PREDICTIVE_FAILURE && rebuildsPredictively(controller));
}

bool isUnassigned(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
}

bool isSolidStateInterface(std::string_view interface)
{
    return interface == ATTR_VALUE_INTERFACE_SAS_SSD || interface == ATTR_VALUE_INTERFACE_SATA_SSD;
}

std::uint64_t netBlocks(const Core::Device& drive)
{
    return withoutReserved(drive.GetNumber(ATTR_NAME_TOTAL_BLOCKS), drive.GetNumber(ATTR_NAME_RIS_BLOCKS));
}

std::uint64_t netBlocksPerDrive(const Schema::Array& array)
{
    return withoutReserved(array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE),
                           array.GetNumber(ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
}

std::uint64_t minimumDriveBlocks(const Schema::Array& array, RequiredSize size)
{
    return size == RequiredSize::UsedExtent ? usedExtent(array) : netBlocksPerDrive(array);
}

bool checkDriveFitsArray(const Core::Device& drive, const Core::Device& device)
{
    const std::uint64_t usable = netBlocks(drive);
    const auto isTooSmall = [usable](const Core::DevicePtr& spare) {
        const std::uint64_t blocks = spare->GetNumber(ATTR_NAME_TOTAL_BLOCKS);
        return blocks != 0 && blocks < usable;
    };
    return usable >= usedExtent(device) &&
           std::ranges::none_of(Core::findAssociated(device, ASSOCIATION_SPARE_DRIVE), isTooSmall);
}

PhysicalDriveMap sparesThatFit(const Schema::Array& array, const DriveMap& dataDrives, std::string_view interface)
{
    const auto sizeOf = [](const auto& drive) { return drive->GetNumber(ATTR_NAME_TOTAL_BLOCKS); };
    const PhysicalDrives data = drivesIn(dataDrives, array);
    PhysicalDriveMap fitting = array.GetSpareDriveMap();
    if (data.empty())
        return fitting;
    const std::uint64_t smallest = sizeOf(std::ranges::min(data, {}, sizeOf));
    for (const auto& spare : drivesIn(array.GetSpareDriveMap(), array)) {
        if (sizeOf(spare) < smallest || !spare->HasAttributeValue(ATTR_NAME_INTERFACE, interface))
            fitting.clear(spare->GetDeviceNumber());
    }
    return fitting;
}

PhysicalDrives collectCandidateDrives(const Schema::Array& array, RequiredSize size, DriveInterface interface)
{
    const auto controller = findController(array);
    const std::uint64_t required = minimumDriveBlocks(array, size);
    const ArrayInterface arrayInterface(array);
    return drivesWhere(controller, [&](const Core::Device& drive) {
        return isFitToJoin(drive, *controller) && arrayInterface.admits(drive, interface) &&
               netBlocks(drive) >= required;
    });
}

PhysicalDrives collectUnassignedCandidateDrives(const Schema::Array& array, RequiredSize size, DriveInterface interface)
{
    const auto controller = findController(array);
    if (!controller)
        return {};

    const std::uint64_t required = minimumDriveBlocks(array, size);
    const ArrayInterface arrayInterface(array);
    PhysicalDrives candidates;
    for (const JoinableDrive& joinable : *joinableDrives(controller)) {
        if (joinable.netBlocks >= required && arrayInterface.admits(joinable.interface, joinable.shingled, interface))
            candidates.push_back(joinable.drive.lock());
    }
    return candidates;
}

PhysicalDrives collectUnassignedDrives(const Core::Device& controller)
{
    PhysicalDrives drives;
    for (const JoinableDrive& joinable : *joinableDrives(controller.GetOwner()))
        drives.push_back(joinable.drive.lock());
    return drives;
}

} // namespace Operations
