#pragma once

#include "core/filter.h"
#include "core/fwd.h"

#include <string>

class CError;

/// The read share of the controller cache, in percent, that a READCACHE or WRITECACHE value asks for. A share that the
/// controller does not allow is reported and returned all the same, so look at `errors` before using it.
///
/// Where `judged` is given, the cache operation is judged by it in place of the tree, as a trial before a change
/// judges it: by its verdict, and by what it offers, where that is known.
struct CacheJudgement {
    Core::FilterReturn verdict;
    Core::CapabilityPtr offer;
};
std::string getCacheRatioValue(CError& errors, const Core::DevicePtr& controller, const std::string& value, bool isRead,
                               const CacheJudgement* judged = nullptr);
