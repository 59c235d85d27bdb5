#pragma once

// The layouts that a logical drive can be given. The choices narrow each other in this order: RAID level, number of
// parity groups (RAID 50 and 60 only), stripe size in blocks, sectors per track, size. All values are texts of the
// device model. Where something is missing the answer is null, the empty text or false.

#include "core/fwd.h"

#include <string>

/// In blocks; each is empty when the layout is not offered.
struct SizeLimits {
    std::string minimum;
    std::string maximum;
};

// Creation: `offered` is the capability tree of the operation that makes a logical drive or a caching logical drive,
// for the array or the logical drive to be cached (getCapabilities).

Core::CapabilityPtr getRaidCapability(const Core::CapabilityPtr& offered, const std::string& raid);
bool isRaidSupported(const Core::CapabilityPtr& offered, const std::string& raid);
std::string getDefaultRaidLevel(const Core::CapabilityPtr& offered);

/// Turns RAID 1 into RAID 10 where only that is offered, as it is for more than two drives.
void preferRaid10(const Core::CapabilityPtr& offered, std::string& raid);

/// A level without parity groups takes exactly "1".
bool isValidParityGroups(const Core::CapabilityPtr& offered, const std::string& raid, const std::string& groups);
/// The number of parity groups that the creation takes where none is given: "1" for a level without them.
std::string getDefaultParityGroups(const Core::CapabilityPtr& offered, const std::string& raid);

Core::CapabilityPtr getStripeSizeCapability(const Core::CapabilityPtr& offered, const std::string& raid,
                                            const std::string& groups, const std::string& stripe);
bool isValidStripeSize(const Core::CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                       const std::string& stripe);
std::string getDefaultStripeSize(const Core::CapabilityPtr& offered, const std::string& raid,
                                 const std::string& groups);

bool isValidSectors(const Core::CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                    const std::string& stripe, const std::string& sectors);
std::string getDefaultSectors(const Core::CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                              const std::string& stripe);

SizeLimits getLogicalDriveLimits(const Core::CapabilityPtr& offered, const std::string& raid, const std::string& groups,
                                 const std::string& stripe, const std::string& sectors);

/// For a caching logical drive, whose size depends on the level alone.
SizeLimits getRaidSizeRange(const Core::CapabilityPtr& offered, const std::string& raid);

// Migration and extension of a logical drive that exists

Core::CapabilityPtr getMigrateRaidCapability(const Core::DevicePtr& logicalDrive, const std::string& raid);
bool isMigrateRaidSupported(const Core::DevicePtr& logicalDrive, const std::string& raid);

/// Both make an empty `groups` "2" for RAID 50 and 60. Any other level takes "1" or nothing.
bool isValidMigrateParityGroups(const Core::DevicePtr& logicalDrive, const std::string& raid, std::string& groups);
bool isValidMigrateStripeSize(const Core::DevicePtr& logicalDrive, const std::string& raid, std::string& groups,
                              const std::string& stripe);

/// The largest size, in blocks, to which it can be extended.
std::string getMaxExtendBlocks(const Core::DevicePtr& logicalDrive);
