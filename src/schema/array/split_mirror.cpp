// Recognises the halves of a split mirror.

#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "schema/array/raid_level.h"
#include "schema/identity.h"

#include <algorithm>
#include <span>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr const char* kLayoutAttributes[] = {
    ATTR_NAME_STRIPE_SIZE,
    ATTR_NAME_SECTORS,
    ATTR_NAME_ARRAY_ACCELERATOR,
    ATTR_NAME_DATA_OFFSET,
};

constexpr const char* kEncryptionStateAttributes[] = {
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,        ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,  ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
};

bool agreeOnAll(const LogicalDrive& one, const LogicalDrive& other, std::span<const char* const> attributes)
{
    return std::ranges::all_of(attributes, [&](const char* attribute) { return agreeOn(one, other, attribute); });
}

bool namesAsPartner(const LogicalDrive& one, const LogicalDrive& other)
{
    return one.HasAttribute(ATTR_NAME_SIGNATURE_OTHER) &&
           other.HasAttributeValue(ATTR_NAME_SIGNATURE, one.GetValueFor(ATTR_NAME_SIGNATURE_OTHER));
}

bool isStriped(const LogicalDrive& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
}

bool isMirrored(const LogicalDrive& drive)
{
    const RaidLevel* shape = findRaidLevel(drive.GetValueFor(ATTR_NAME_RAID));
    return shape && shape->isTwoWayMirror();
}

/// A two-way mirror splits into two striped drives; a three-way mirror leaves one half mirrored.
bool levelsResultFromSplit(const LogicalDrive& one, const LogicalDrive& other, bool threeWayMirrors)
{
    if (isStriped(one) && isStriped(other))
        return true;
    return threeWayMirrors && ((isStriped(one) && isMirrored(other)) || (isMirrored(one) && isStriped(other)));
}

std::uint64_t blocksOfOneCopy(const LogicalDrive& drive)
{
    const auto blocks = drive.GetNumber<std::uint64_t>(ATTR_NAME_TOTAL_BLOCKS);
    return isMirrored(drive) ? blocks / 2 : blocks;
}

bool agreeOnEncryption(const LogicalDrive& one, const LogicalDrive& other)
{
    if (!agreeOn(one, other, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION))
        return false;
    if (!one.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
        return true;

    const char* volatileKeys = ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
    const bool neitherTells = !one.HasAttribute(volatileKeys) && !other.HasAttribute(volatileKeys);
    return agreeOnAll(one, other, kEncryptionStateAttributes) && (neitherTells || agreeOn(one, other, volatileKeys));
}

} // namespace

bool LogicalDrive::IsSplitMirrorPartner(const Core::Device& controller, const LogicalDrive& other) const
{
    if (GetDriveNumber() == other.GetDriveNumber() || !namesAsPartner(*this, other) || !namesAsPartner(other, *this))
        return false;

    const bool threeWayMirrors =
        controller.HasAttributeValue(ATTR_NAME_NWAY_MIRRORING_ENABLED, ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    if (!levelsResultFromSplit(*this, other, threeWayMirrors))
        return false;
    if (blocksOfOneCopy(*this) != blocksOfOneCopy(other) || !agreeOnAll(*this, other, kLayoutAttributes))
        return false;

    const bool encrypting =
        controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    return !encrypting || agreeOnEncryption(*this, other);
}

} // namespace Schema
