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
};

/// The failure reason of a scan that read the configuration of fewer logical drives than the controller counts.
inline constexpr char kNotEveryLogicalDriveRead[] = "Not every logical drive could be read";

ConfigurationScan scanConfiguration(BMICDevice& controller, const IDENTIFY_CONTROLLER& identity);

bool shareDataDrives(const Schema::Array::Description& one, const Schema::Array::Description& other);

/// Whether the array exists in the tree alone, waiting for its first logical drive.
bool isPlanned(const Schema::Array& array);

} // namespace Operations
