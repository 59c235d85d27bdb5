#include "operations/config/mirror/checks.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/encryption/shared/volume_checks.h"
#include "schema/array/array.h"
#include "schema/array/raid_level.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;

bool isTwoWayMirror(const Core::Device& logicalDrive)
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(logicalDrive.GetValueFor(ATTR_NAME_RAID));
    return shape && shape->isTwoWayMirror();
}

bool isThreeWayMirror(const Core::Device& logicalDrive)
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(logicalDrive.GetValueFor(ATTR_NAME_RAID));
    return shape && shape->isTripleMirror();
}

Core::FilterReturn checkArrayStatus(const Schema::Array& array)
{
    const std::string status = array.GetValueFor(ATTR_NAME_STATUS);
    return Core::available()
        .refuseIf(status == ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE)
        .require(status == ATTR_VALUE_STATUS_OK || status == ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL,
                 ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
}

Core::FilterReturn checkIsSaved(const Schema::Array& array)
{
    return Core::available().require(array.GetLogicalDriveMap().any(), ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
}

Core::FilterReturn checkStatusOk(const Core::Device& logicalDrive)
{
    return Core::available().require(logicalDrive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK),
                                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
}

Core::FilterReturn checkOffline()
{
    return Core::available().require(Schema::capabilityMask().m_EnableOfflineSupport,
                                     ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
}

Core::FilterReturn checkRoomForTwins(const Schema::Array& array)
{
    const auto controller = findController(array);
    const std::size_t twins = findLogicalDrives(array).size();
    const auto counted = controller ? Schema::shownLogicalDrives(*controller) : std::nullopt;
    const bool hasRoom = counted && *counted + twins <= array.getMaxLogicalDrives();
    return Core::available()
        .require(twins != 0, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED)
        .require(hasRoom, ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED);
}

Core::FilterReturn checkKeysAreStored(const Core::Device& logicalDrive)
{
    return Core::available()
        .refuseIf(logicalDrive.IsAttributeTrue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE),
                  ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE,
                  "Cannot split an array if it has logical volumes with volatile keys enabled")
        .require(!isMovingVolatileKeys(logicalDrive), ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING,
                 "Volatile key operations are in progress");
}

Core::FilterReturn MirrorLevelCheck::include(const Core::Device& logicalDrive)
{
    if (isTwoWayMirror(logicalDrive))
        m_hasTwoWay = true;
    else if (isThreeWayMirror(logicalDrive))
        m_hasThreeWay = true;
    else if (logicalDrive.HasAttribute(ATTR_NAME_RAID))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10);
    return Core::available().refuseIf(m_hasTwoWay && m_hasThreeWay, ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS);
}

Core::FilterReturn checkCanBeHalf(const Schema::Array& array)
{
    const auto controller = findController(array);
    const bool hasThreeWayMirrors = controller && controller->IsAttributeTrue(ATTR_NAME_NWAY_MIRRORING_SUPPORTED);

    Core::FilterReturn result = checkArrayStatus(array).require(checkIsSaved(array));
    for (const auto& drive : findLogicalDrives(array)) {
        const bool isStriped = drive->HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
        result.require(checkStatusOk(*drive))
            .require(isStriped || (hasThreeWayMirrors && isTwoWayMirror(*drive)),
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0);
    }
    return result;
}

} // namespace Operations
