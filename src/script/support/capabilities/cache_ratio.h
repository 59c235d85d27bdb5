#pragma once

#include "core/fwd.h"

#include <string>

class CError;

/// The read share of the controller cache, in percent, that a READCACHE or WRITECACHE value asks for. A share that the
/// controller does not allow is reported and returned all the same, so look at `errors` before using it.
std::string getCacheRatioValue(CError& errors, const Core::DevicePtr& controller, const std::string& value,
                               bool isRead);
