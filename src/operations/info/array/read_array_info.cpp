#include "operations/info/array/read_array_info.h"

#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"
#include "schema/drive/physical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// A to Z, then AA to ZZ, then AAA and so on.
std::string lettersFor(std::uint16_t arrayNumber)
{
    constexpr int kLetters = 26;

    std::string letters;
    for (int rest = arrayNumber; rest >= 0; rest = rest / kLetters - 1)
        letters.insert(letters.begin(), static_cast<char>('A' + rest % kLetters));
    return letters;
}

/// The controller's drives of that type whose numbers are in the map.
Core::Devices<Schema::PhysicalDrive> drivesIn(const Schema::Array& array, const DriveMap& map, const char* driveType)
{
    if (!map.any())
        return {};
    auto drives =
        Core::descendants<Schema::PhysicalDrive>(findControllerOrHBA(array), {{ATTR_NAME_DRIVE_TYPE, driveType}});
    std::erase_if(drives, [&](const auto& drive) { return !map.test(drive->GetDeviceNumber()); });
    return drives;
}

} // namespace

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array)
{
    if (getContext()->IsBottomUp()) {
        readArrayType(array);
        return Core::success();
    }

    Findings findings;
    readDriveGeometry(array, findings);
    publishArrayLabel(array);

    Core::OperationReturn result = readLogicalDriveLayout(array, findings);
    if (result)
        array.SetAttribute(ATTR_NAME_STATUS, decideStatus(array, findings));

    if (controllerHas(array, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
        array.SetFlag(ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD,
                      hasFailedDrivesFromPredictiveSpareRebuild(array));
    return result;
}

void ReadArrayInfo::publishArrayLabel(Schema::Array& array)
{
    if (array.HasAttribute(ATTR_NAME_ARRAY_NUMBER))
        array.SetAttribute(ATTR_NAME_ARRAY_LABEL, lettersFor(array.GetNumber<std::uint16_t>(ATTR_NAME_ARRAY_NUMBER)));
}

const char* ReadArrayInfo::decideStatus(const Schema::Array& array, const Findings& findings)
{
    const struct {
        bool holds;
        const char* status;
    } worstFirst[] = {
        {array.GetFailedDriveMap().any(), ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE},
        {!findings.drivesAnswered, ATTR_VALUE_STATUS_UNKNOWN},
        {!findings.drivesUsable, ATTR_VALUE_STATUS_FAILED},
        {findings.erasing, ATTR_VALUE_STATUS_HAS_ERASING_DRIVE},
        {array.IsAttributeTrue(ATTR_NAME_ARRAY_HAS_GAPS), ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS},
        {!checkSpareDriveSizes(array), ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL},
        {findings.initializing, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE},
    };
    for (const auto& [holds, status] : worstFirst) {
        if (holds)
            return status;
    }
    return ATTR_VALUE_STATUS_OK;
}

bool ReadArrayInfo::checkSpareDriveSizes(const Schema::Array& array)
{
    const std::uint64_t needed = array.GetNumber(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
    return std::ranges::none_of(
        drivesIn(array, array.GetSpareDriveMap(), ATTR_VALUE_DRIVE_TYPE_SPARE), [&](const auto& spare) {
            return spare->HasAttribute(ATTR_NAME_TOTAL_BLOCKS) && spare->GetNumber(ATTR_NAME_TOTAL_BLOCKS) < needed;
        });
}

bool ReadArrayInfo::hasFailedDrivesFromPredictiveSpareRebuild(const Schema::Array& array)
{
    return std::ranges::any_of(
        drivesIn(array, array.GetDataDriveMap(), ATTR_VALUE_DRIVE_TYPE_DATA), [](const auto& drive) {
            return drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
        });
}

} // namespace Operations
