#pragma once

// Splitting and joining mirrored arrays. False means that one error has been reported. The caller reenumerates.

#include "core/fwd.h"

#include <string>

class CError;

/// Splits off the drives that the operation proposes. The `visibility` "HIDDEN" hides the new volumes from the host.
[[nodiscard]] bool splitArray(const Core::DevicePtr& array, const std::string& visibility, CError& errors);

[[nodiscard]] bool joinArray(const Core::DevicePtr& array, const Core::DevicePtr& arrayToJoin, CError& errors);

/// `action` is "SPLITWITHBACKUP" to create a backup, or an ATTR_VALUE_SPLIT_MIRROR_ACTION_ term for an existing one.
[[nodiscard]] bool splitMirror(const Core::DevicePtr& array, const std::string& action, CError& errors);
