#pragma once

// Values of the device model as a script or a capture spells them, and back.

#include <string>
#include <string_view>

class CError;

/// "5" for ATTR_VALUE_RAID_5, spelled as the RAID keyword takes it. Empty for a value that is no RAID level.
std::string getRaidLevelText(std::string_view raidValue);

/// "SAS", "SATASSD" and so on; empty for an interface that has no short name.
std::string getInterfaceShortName(std::string_view interfaceValue);

/// Both give "Unknown" for a value that has no word.
std::string getLatencySchedulerText(std::string_view schedulerValue);
std::string getPowerModeText(std::string_view powerModeValue);

/// The value for a split read cache of that many megabytes. Reports any other text, with `reason` after the detail,
/// and gives the empty text for it.
std::string getReadCacheValue(CError& errors, const std::string& megabytes, std::string_view reason = "");
/// The sizes that getReadCacheValue takes, as "0, 64, 128 or 256".
std::string readCacheSizesText();

/// In percent.
inline constexpr long long kWholeCache = 100;

/// Percentages of the controller cache.
struct CacheShares {
    std::string read;
    std::string write;
};

/// The ratio value that ends in "25_75" gives 25 and 75; the empty value gives two empty shares.
CacheShares splitCacheRatio(std::string_view ratioValue);

/// The ratio value for one share. A percentage that is no multiple of 5 gives equal shares.
std::string buildCacheRatioValue(const std::string& percentage, bool isReadShare);
