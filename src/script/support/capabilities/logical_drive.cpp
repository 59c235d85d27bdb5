#include "script/support/capabilities/logical_drive.h"

#include "core/capability.h"
#include "interface/vocabulary.h"
#include "schema/array/raid_level.h"
#include "script/support/capabilities/lookups.h"

using namespace Interface::Vocabulary;
using Core::CapabilityPtr;
using Core::DevicePtr;

namespace {

constexpr char kSingleGroup[] = "1";

bool hasParityGroups(const std::string& raid)
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(raid);
    return shape && shape->hasParityGroups;
}

void defaultParityGroups(const std::string& raid, std::string& groups)
{
    if (hasParityGroups(raid) && groups.empty())
        groups = std::to_string(Schema::RaidLevel::kFewestParityGroups);
}

CapabilityPtr findParityGroups(const CapabilityPtr& level, const std::string& groups)
{
    return findCapability(level, ATTR_NAME_PARITY_GROUP_COUNT, groups);
}

/// The node on which the stripe sizes depend.
CapabilityPtr findLayout(const CapabilityPtr& level, const std::string& groups)
{
    const CapabilityPtr grouped = findParityGroups(level, groups);
    return grouped ? grouped : level;
}

CapabilityPtr findStripeSize(const CapabilityPtr& level, const std::string& groups, const std::string& stripe)
{
    return findCapability(findLayout(level, groups), ATTR_NAME_STRIPE_SIZE, stripe);
}

SizeLimits limitsOf(const CapabilityPtr& size)
{
    if (!size)
        return {};
    return {size->GetValueFor(ATTR_NAME_MINIMUM_VALUE), size->GetValueFor(ATTR_NAME_MAXIMUM_VALUE)};
}

} // namespace

CapabilityPtr getRaidCapability(const CapabilityPtr& offered, const std::string& raid)
{
    return findCapability(offered, ATTR_NAME_RAID, raid);
}

bool isRaidSupported(const CapabilityPtr& offered, const std::string& raid)
{
    return getRaidCapability(offered, raid) != nullptr;
}

std::string getDefaultRaidLevel(const CapabilityPtr& offered)
{
    const CapabilityPtr levels = findArgumentClass(offered, ATTR_NAME_RAID);
    const CapabilityPtr level = levels ? levels->defaultInstance() : nullptr;
    return level ? level->value() : "";
}

void preferRaid10(const CapabilityPtr& offered, std::string& raid)
{
    if (raid == ATTR_VALUE_RAID_1 && !isRaidSupported(offered, raid) && isRaidSupported(offered, ATTR_VALUE_RAID_10))
        raid = ATTR_VALUE_RAID_10;
}

bool isValidParityGroups(const CapabilityPtr& offered, const std::string& raid, const std::string& groups)
{
    if (!hasParityGroups(raid))
        return groups == kSingleGroup;
    return findParityGroups(getRaidCapability(offered, raid), groups) != nullptr;
}

std::string getDefaultParityGroups(const CapabilityPtr& offered, const std::string& raid)
{
    if (!hasParityGroups(raid))
        return kSingleGroup;
    return getDefaultCapabilityValue(getRaidCapability(offered, raid), ATTR_NAME_PARITY_GROUP_COUNT);
}

CapabilityPtr getStripeSizeCapability(const CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                                      const std::string& stripe)
{
    return findStripeSize(getRaidCapability(offered, raid), groups, stripe);
}

bool isValidStripeSize(const CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                       const std::string& stripe)
{
    return getStripeSizeCapability(offered, raid, groups, stripe) != nullptr;
}

std::string getDefaultStripeSize(const CapabilityPtr& offered, const std::string& raid, const std::string& groups)
{
    return getDefaultCapabilityValue(findLayout(getRaidCapability(offered, raid), groups), ATTR_NAME_STRIPE_SIZE);
}

bool isValidSectors(const CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                    const std::string& stripe, const std::string& sectors)
{
    const CapabilityPtr stripeSize = getStripeSizeCapability(offered, raid, groups, stripe);
    return findCapability(stripeSize, ATTR_NAME_SECTORS, sectors) != nullptr;
}

std::string getDefaultSectors(const CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                              const std::string& stripe)
{
    return getDefaultCapabilityValue(getStripeSizeCapability(offered, raid, groups, stripe), ATTR_NAME_SECTORS);
}

SizeLimits getLogicalDriveLimits(const CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                                 const std::string& stripe, const std::string& sectors)
{
    const CapabilityPtr stripeSize = getStripeSizeCapability(offered, raid, groups, stripe);
    const CapabilityPtr geometry = findCapability(stripeSize, ATTR_NAME_SECTORS, sectors);
    return limitsOf(dependentClass(geometry ? geometry : stripeSize));
}

SizeLimits getRaidSizeRange(const CapabilityPtr& offered, const std::string& raid)
{
    return limitsOf(dependentClass(getRaidCapability(offered, raid)));
}

CapabilityPtr getMigrateRaidCapability(const DevicePtr& logicalDrive, const std::string& raid)
{
    return findCapability(getCapabilities(logicalDrive, OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE), ATTR_NAME_RAID, raid);
}

bool isMigrateRaidSupported(const DevicePtr& logicalDrive, const std::string& raid)
{
    return getMigrateRaidCapability(logicalDrive, raid) != nullptr;
}

bool isValidMigrateParityGroups(const DevicePtr& logicalDrive, const std::string& raid, std::string& groups)
{
    if (!hasParityGroups(raid))
        return groups.empty() || groups == kSingleGroup;

    defaultParityGroups(raid, groups);
    return findParityGroups(getMigrateRaidCapability(logicalDrive, raid), groups) != nullptr;
}

bool isValidMigrateStripeSize(const DevicePtr& logicalDrive, const std::string& raid, std::string& groups,
                              const std::string& stripe)
{
    defaultParityGroups(raid, groups);
    return findStripeSize(getMigrateRaidCapability(logicalDrive, raid), groups, stripe) != nullptr;
}

std::string getMaxExtendBlocks(const DevicePtr& logicalDrive)
{
    const CapabilityPtr extension = getCapabilities(logicalDrive, OPERATION_WRITE_EXTEND_LOGICAL_DRIVE);
    return limitsOf(findArgumentClass(extension, ATTR_NAME_USEABLE_BLOCKS)).maximum;
}
