#pragma once

#include "commands/drive_maps/drive_map.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"
#include "schema/array/array.h"

#include <vector>

struct IDENTIFY_CONTROLLER;

namespace Operations {

/// What a controller says of its logical drives.
struct ConfigurationScan {
    /// One for each group of logical drives that share data drives, by lowest logical drive. They are not numbered yet,
    /// and list no logical devices.
    std::vector<Schema::Array::Description> arrays;

    /// After a failure the arrays hold what could be read: a drive that is in none of them may still hold data.
    Core::OperationReturn result;

    /// The logical drive numbers whose configuration could not be sensed. Where the scan found fewer logical drives
    /// than the controller counts, it sensed every number, and those it missed are among these.
    LogicalDriveMap unsensed;
    /// How many of the logical drives that the controller counts the scan did not find.
    std::uint16_t missed = 0;
    /// Whether every status and earlier configuration of the logical drives found could be sensed.
    bool sensedEveryState = true;
};

/// The failure reason of a scan that read the configuration of fewer logical drives than the controller counts.
inline constexpr char kNotEveryLogicalDriveRead[] = "Not every logical drive could be read";

ConfigurationScan scanConfiguration(BMICDevice& controller, const IDENTIFY_CONTROLLER& identity);

/// Puts back the logical drives that the scan missed where `earlier`, the arrays of an earlier reading of the same
/// controller, shows them: each as that reading showed it, in the array whose data drives it shares, and listed in
/// `keptLogicalDrives`. That is done only where the senses of their configuration were the scan's only failures and
/// failed for exactly the logical drives missed, each shown before; the scan then counts as read, and the arrays keep
/// what it could not read. Otherwise the scan is left as it was.
void keepMissedAsShownBefore(ConfigurationScan& scan, const std::vector<Schema::Array::Description>& earlier);

bool shareDataDrives(const Schema::Array::Description& one, const Schema::Array::Description& other);

/// Whether the array exists in the tree alone, waiting for its first logical drive.
bool isPlanned(const Schema::Array& array);

} // namespace Operations
