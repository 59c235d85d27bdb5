#pragma once

// How scripts name drives: a physical drive by its place, a logical drive by its number or its unique identifier.

#include "core/fwd.h"
#include "script/support/texts.h"

#include <cstddef>
#include <cstdint>
#include <set>

/// The unique identifier that stands for no logical drive.
inline constexpr std::string_view kNoBootVolume = "00000000000000000000000000000000";

/// "port:box:bay", "box:bay" for a drive without a port, or "Unknown" when it has neither port nor box. A part that the
/// controller does not know reads "Unknown".
std::string getPhysicalDriveId(const Core::DevicePtr& drive);

/// Joins up to three parts of a drive identifier.
std::string joinDriveIdParts(const TextList& parts);

/// "300 GB, SAS", followed by the recording suffix.
std::string getDriveDescription(const Core::DevicePtr& drive);

/// " SMR", unless the drive is known not to be shingled.
std::string getRecordingSuffix(const Core::DevicePtr& drive);

/// Which form the identifiers of a controller's drives have, judged by its first physical drive or tape drive.
bool drivesHavePortAddress(const Core::DevicePtr& controller, bool tapeDrives = false);
bool drivesHaveBoxBayAddress(const Core::DevicePtr& controller, bool tapeDrives = false);

/// The unique identifier of the logical drive with that number, counted from 1. Any text of 32 characters is taken for
/// an identifier, untested. Empty when the reference is neither.
std::string resolveLogicalDriveUniqueId(const Core::DevicePtr& controller, const std::string& reference);
/// Whether resolveLogicalDriveUniqueId can resolve the reference on a controller that holds logical drives of these
/// numbers, counted from 0 as the tree numbers them, of which the tree knows nothing yet.
bool mayNameLogicalDrive(const std::string& reference, const std::set<std::uint16_t>& numbers);

/// How a capture refers to a boot volume: by its full identifier, else by its number. Empty when none is set.
std::string getLogicalDriveNumberText(const Core::DevicePtr& controller, const std::string& uniqueId);

/// Whether a volume below the controller that it can boot from has the identifier: a logical drive, a remote volume,
/// or a physical drive, which a controller in mixed mode boots from.
bool isVolumeIdentifierOf(const Core::DevicePtr& controller, const std::string& uniqueId);

/// The identifiers of the drives in an association of the device, joined by commas.
std::string getAssociatedDriveList(const Core::DevicePtr& device, std::string_view association);

/// The drives associated with an array, or the unassigned ones of a controller, and then all children of the device,
/// whatever their type. A drive reached twice is listed twice.
Core::DeviceList collectPhysicalDrives(const Core::DevicePtr& device);
