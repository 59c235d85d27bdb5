#pragma once

// The spares of an array and their rebuild mode. A spare list is "NO", "YES", a count, "*" or drive identifiers, and
// always stands for the whole set: a spare that it leaves out is removed. Without a list the spares stay.

#include "core/fwd.h"

#include <string>

class CError;
struct Section;

/// For an array section of a configure script. `array` may be null. False after an error.
[[nodiscard]] bool createSpares(const Section& section, const Core::DevicePtr& array, CError& errors);

/// As createSpares reports that the array's spares are not available for `reason`.
void reportSparesUnavailable(const std::string& reason, CError& errors);
/// As createSpares reports a rebuild mode that the array is not offered.
void reportSpareModeUnavailable(CError& errors);
/// As createSpares reports the spare operation's refusal.
void reportSparesRefused(const Core::OperationReturn& result, CError& errors);

/// For a reconfigure script; rediscovers the controller after a change. A mode that cannot be had is reported but
/// yields true.
[[nodiscard]] bool changeSpares(const Core::DevicePtr& array, const std::string& spareList, const std::string& mode,
                                CError& errors);

/// A spare that serves several arrays cannot take another mode than theirs. `reason` is written on false only.
bool isSpareModeAllowed(const Core::DevicePtr& drive, const std::string& mode, std::string& reason);
