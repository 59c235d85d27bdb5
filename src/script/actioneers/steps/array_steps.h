#pragma once

// Creating and deleting arrays. Values are those that statements hold.

#include "core/fwd.h"
#include "script/errors/error_collector.h"

#include <cstdint>
#include <optional>
#include <string>

struct ArrayRequest {
    bool isCaching = false;
    std::string driveList;
    std::string driveType;
    /// No spare is assigned here, but a drive list of "*" leaves drives over for a count of them.
    std::string spareList;
    std::string spareMode;
};

// Where `unassigned` is given, the drives are chosen from it, as from the controller that a change would leave; null:
// from the drives that the tree shows unassigned.

/// The data drives of a new array. None after a report.
[[nodiscard]] Core::DeviceList selectArrayDrives(const Core::DevicePtr& controller, const ArrayRequest& request,
                                                 CError& errors, const Core::DeviceList* unassigned = nullptr);

/// The drives that an ARRAYR0 list makes arrays of, where the controller has `arrayCount` arrays. Empty, after a
/// report, where there are none to make; nothing where the run must end.
[[nodiscard]] std::optional<Core::DeviceList>
selectRaid0Drives(const Core::DevicePtr& controller, const std::string& driveList, const std::string& driveType,
                  std::uint64_t arrayCount, CError& errors, const Core::DeviceList* unassigned = nullptr);

// The reports of createArray and createArrayR0 where the controller takes no new array for `reason`.
void reportArrayRefused(const ArrayRequest& request, const std::string& reason, CError& errors);
void reportRaid0ArraysRefused(const std::string& reason, CError& errors);
/// The report where the controller does not make a new array of these drives: the first of them that is not fit to
/// join one is named, where one is not.
void reportArrayNotMade(const Core::DeviceList& drives, const Core::Device& controller, CError& errors,
                        CError::errorTypes code = CError::CannotCreateArray);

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
