#pragma once

// Turns the drive lists of scripts into the physical drives of a controller. Drives with 4K blocks and tape drives are
// never found.

#include "script/support/steps/step.h"
#include "script/support/texts.h"

#include <map>
#include <string>
#include <string_view>

/// The drive list for all unassigned drives that are suitable.
inline constexpr char kAllDrives[] = "*";
/// The drive type that lets a count or "*" take drives of several interfaces. For a list of identifiers it means none.
inline constexpr char kAnyDriveType[] = "R0ALL";

/// The rebuild mode of each array whose spare a drive is, for a controller as a change would leave it.
using SpareModes = std::multimap<Core::DevicePtr, std::string>;

struct SelectionRules {
    /// An interface value, or kAnyDriveType. Empty: that of the first drive.
    std::string driveType = {};
    /// For a list of identifiers. A count and "*" always take unassigned drives.
    bool unassignedOnly = false;
    /// Any other drive is passed over.
    bool requireStatusOK = false;
    bool rejectAutoReplaceSpares = false;
    bool rejectDedicatedSpares = false;
    /// An array whose own spares the two rules above let pass.
    Core::DevicePtr exemptArray = {};
    /// The drives that count as unassigned, for a controller as a change would leave it. Null: those that the tree
    /// shows so.
    const Core::DeviceList* unassigned = nullptr;
    /// With `unassigned`: the spares of that controller's arrays, which exemptArray is not one of.
    const SpareModes* spareModes = nullptr;
};

struct DriveChoice {
    /// Not to be used when there are problems.
    Core::DeviceList drives = {};
    /// For the caller to report under a code of its own.
    TextList problems = {};
    /// Identifiers that were passed over for the status of their drives, and those drives, in the same order.
    TextList unhealthy = {};
    Core::DeviceList unhealthyDrives = {};
};

/// Whether `driveList` is a count or "*", which take free drives by their order rather than by name.
bool choosesByOrder(std::string_view driveList);

/// `driveList` is a count or "*", which take the largest drives first, or identifiers separated by commas.
DriveChoice selectPhysicalDrives(const Core::DevicePtr& controller, const std::string& driveList,
                                 const SelectionRules& rules = {});

/// `idParts` are port, box and bay, or box and bay where the drives have no port. `problem` is written on null only.
Core::DevicePtr findPhysicalDrive(const Core::DevicePtr& controller, const TextList& idParts, bool unassignedOnly,
                                  std::string& problem);

/// Empty when the identifier names no drive.
std::string getDriveInterface(const Core::DevicePtr& controller, const std::string& driveId);

/// Whether a selection that asks for drives whose status is OK takes it, as a spare's does.
bool isHealthy(const Core::Device& drive);

/// That of the first data drive; empty without one.
std::string getArrayDriveInterface(const Core::DevicePtr& array);

/// The step in which an operation takes drives once `choice` has been made for `argument`; 1 unless it says otherwise.
int getDriveCountIncrement(const Core::DevicePtr& device, std::string_view operationName, std::string_view argument,
                           std::string_view choice);

/// How operations are told which drives to take.
Step::Arguments driveArguments(const Core::DeviceList& drives);
