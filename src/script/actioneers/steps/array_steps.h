#pragma once

// Creating and deleting arrays. Values are those that statements hold.

#include "core/fwd.h"

#include <string>

class CError;

struct ArrayRequest {
    bool isCaching = false;
    std::string driveList;
    std::string driveType;
    /// No spare is assigned here, but a drive list of "*" leaves drives over for a count of them.
    std::string spareList;
    std::string spareMode;
};

/// Null after a report. The array exists in the tree alone until it gets a logical drive.
[[nodiscard]] Core::DevicePtr createArray(const Core::DevicePtr& controller, const ArrayRequest& request,
                                          CError& errors);

/// Makes each drive an array with one RAID 0 logical drive. A failure of the operation itself is reported but yields
/// true, as does a list without drives: the sections that follow do not depend on these arrays.
[[nodiscard]] bool createArrayR0(const Core::DevicePtr& controller, const std::string& driveList,
                                 const std::string& driveType, CError& errors);

/// False without a report when the array does not offer its deletion.
[[nodiscard]] bool deleteArray(const Core::DevicePtr& array, CError& errors);
void deleteArrayIfEmpty(const Core::DevicePtr& array, CError& errors);
