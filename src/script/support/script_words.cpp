#include "script/support/script_words.h"

#include "common/text.h"
#include "interface/vocabulary.h"
#include "script/errors/error_collector.h"
#include "script/support/numbers.h"

#include <span>

using namespace Interface::Vocabulary;

namespace {

struct ScriptWord {
    std::string_view value;
    std::string_view word;
};

constexpr ScriptWord kInterfaces[] = {
    {ATTR_VALUE_INTERFACE_PARALLEL, "SCSI"},   {ATTR_VALUE_INTERFACE_SATA, "SATA"},
    {ATTR_VALUE_INTERFACE_SAS, "SAS"},         {ATTR_VALUE_INTERFACE_SATA_LOGICAL, "SATA"},
    {ATTR_VALUE_INTERFACE_SAS_LOGICAL, "SAS"}, {ATTR_VALUE_INTERFACE_SATA_SSD, "SATASSD"},
    {ATTR_VALUE_INTERFACE_SAS_SSD, "SASSSD"},
};

constexpr ScriptWord kLatencySchedulers[] = {
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT, "Disable"},
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250, "Low"},
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100, "100"},
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50, "High"},
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30, "30"},
    {ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10, "10"},
};

constexpr ScriptWord kPowerModes[] = {
    {ATTR_VALUE_POWER_MODE_LOW, "MinPower"},
    {ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, "Balanced"},
    {ATTR_VALUE_POWER_MODE_PERFORMANT, "MaxPerformance"},
};

constexpr ScriptWord kReadCacheSizes[] = {
    {ATTR_VALUE_ZLHRAC_DISABLED, "0"},
    {ATTR_VALUE_ZLHRAC_64MB, "64"},
    {ATTR_VALUE_ZLHRAC_128MB, "128"},
    {ATTR_VALUE_ZLHRAC_256MB, "256"},
};

constexpr std::string_view kRaidPrefix = "ATTR_VALUE_RAID_";
constexpr std::string_view kCacheRatioPrefix = "ATTR_VALUE_CACHE_RATIO_";

std::string wordFor(std::span<const ScriptWord> words, std::string_view value, std::string_view otherwise)
{
    for (const ScriptWord& row : words) {
        if (row.value == value)
            return std::string(row.word);
    }
    return std::string(otherwise);
}

} // namespace

std::string getRaidLevelText(std::string_view raidValue)
{
    const std::string value = Trim(raidValue);
    return value.starts_with(kRaidPrefix) ? value.substr(kRaidPrefix.size()) : "";
}

std::string getInterfaceShortName(std::string_view interfaceValue)
{
    return wordFor(kInterfaces, interfaceValue, "");
}

std::string getLatencySchedulerText(std::string_view schedulerValue)
{
    return wordFor(kLatencySchedulers, schedulerValue, "Unknown");
}

std::string getPowerModeText(std::string_view powerModeValue)
{
    return wordFor(kPowerModes, powerModeValue, "Unknown");
}

std::string getReadCacheValue(CError& errors, const std::string& megabytes, std::string_view reason)
{
    for (const ScriptWord& size : kReadCacheSizes) {
        if (size.word == megabytes)
            return std::string(size.value);
    }
    errors.addError(CError::InvalidOption,
                    ". Value \"" + megabytes + "\" is not a valid Read Cache setting. " + std::string(reason));
    return "";
}

std::string readCacheSizesText()
{
    std::string text;
    for (std::size_t index = 0; index < std::size(kReadCacheSizes); ++index) {
        if (index != 0)
            text += index + 1 == std::size(kReadCacheSizes) ? " or " : ", ";
        text += kReadCacheSizes[index].word;
    }
    return text;
}

CacheShares splitCacheRatio(std::string_view ratioValue)
{
    if (ratioValue.size() < kCacheRatioPrefix.size())
        return {};

    const std::string shares(ratioValue.substr(kCacheRatioPrefix.size()));
    const std::size_t separator = shares.find('_');
    if (separator == std::string::npos)
        return {shares, shares};
    return {shares.substr(0, separator), shares.substr(separator + 1)};
}

std::string buildCacheRatioValue(const std::string& percentage, bool isReadShare)
{
    constexpr int kStep = 5;

    const long long share = parseInteger(percentage);
    long long read = kWholeCache / 2;
    if (share % kStep == 0)
        read = isReadShare ? share : kWholeCache - share;
    return std::string(kCacheRatioPrefix) + std::to_string(read) + "_" + std::to_string(kWholeCache - read);
}
