#pragma once

// The direct child of a device that a script names, or null. Texts are compared exactly.

#include "core/fwd.h"

#include <string_view>

Core::DevicePtr findPortByName(const Core::DevicePtr& controller, std::string_view name);
Core::DevicePtr findArrayByNumber(const Core::DevicePtr& controller, std::string_view number);
Core::DevicePtr findArrayByLabel(const Core::DevicePtr& controller, std::string_view label);
/// `number` counts from 0.
Core::DevicePtr findLogicalDriveByNumber(const Core::DevicePtr& array, std::string_view number);
