#pragma once

// The controller's boot settings name a primary and a secondary boot volume by its identifier. A logical drive that
// goes, deleted or absorbed by a join, must not stay named there: the controller would boot from nothing, or from
// whatever volume comes to have that identifier.

#include "commands/payloads/controller_settings.h"
#include "common/copy_ptr.h"

#include <optional>

namespace Schema {

class LogicalDrive;

/// What handing a logical drive's place in the boot settings to another did.
struct BootSettingsHandOver {
    /// The parameters as they were, where they named the drive and their change was sent.
    std::optional<Common::copy_ptr<CONTROLLER_PARAMETERS>> former;
    bool isWritten = false;      ///< The change was reported done.
    bool mayStillName = false;   ///< The settings could not be read, or their change failed.
    bool wasPrimary = false;     ///< The primary boot volume named the drive.
    bool wasSecondary = false;   ///< The secondary boot volume named the drive.
    bool namesSuccessor = false; ///< What named the drive names the successor now, rather than none.
};

/// Makes each boot volume that names `leaving` name `successor` instead, or none where there is no successor or it
/// has no identifier. Sends nothing where neither names `leaving`, and nothing at all where the controller has no boot
/// volumes or `leaving` no identifier.
BootSettingsHandOver handOverBootSettings(LogicalDrive& leaving, const LogicalDrive* successor);

/// Writes the parameters back as they were before the hand-over, which named `drive`: false where that failed.
[[nodiscard]] bool restoreBootSettings(LogicalDrive& drive, const BootSettingsHandOver& handOver);

} // namespace Schema
