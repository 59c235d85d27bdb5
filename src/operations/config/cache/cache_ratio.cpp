#include "operations/config/cache/cache_ratio.h"

#include "commands/payloads/cache.h"
#include "core/device.h"
#include "interface/vocabulary.h"

#include <charconv>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kRatioPrefix = "ATTR_VALUE_CACHE_RATIO_";
constexpr double kWhole = 100;

std::optional<double> parsePercent(std::string_view text)
{
    double percent = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, percent);
    const bool isPercentage = error == std::errc() && stop == end && percent >= 0 && percent <= kWhole;
    return isPercentage ? std::optional(percent) : std::nullopt;
}

} // namespace

std::optional<CacheRatio> parseCacheRatio(std::string_view text)
{
    if (!text.starts_with(kRatioPrefix))
        return std::nullopt;

    const std::string_view shares = text.substr(kRatioPrefix.size());
    const std::size_t separator = shares.find('_');
    if (separator == std::string_view::npos)
        return std::nullopt;

    const auto read = parsePercent(shares.substr(0, separator));
    const auto write = parsePercent(shares.substr(separator + 1));
    return read && write ? std::optional(CacheRatio{*read, *write}) : std::nullopt;
}

std::optional<CacheRatio> parseReadPercent(std::string_view text)
{
    const auto read = parsePercent(text);
    return read ? std::optional(CacheRatio{*read, kWhole - *read}) : std::nullopt;
}

double maximumReadCachePercent(const Core::Device& controller)
{
    if (controller.HasAttributeValue(ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED))
        return kWhole;

    const auto total = controller.GetNumber<std::uint32_t>(ATTR_NAME_CACHE_SIZE_TOTAL);
    const auto withoutBattery = controller.GetNumber<std::uint32_t>(ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC);
    return total > withoutBattery ? (total - withoutBattery) * kWhole / total : 0;
}

void applyCacheRatio(CACHE_CONFIG_STATUS& configuration, CacheRatio ratio)
{
    // All three sizes count in the same unit, so the shift factor drops out.
    const std::uint16_t total = configuration.wTotalMemorySize;
    const auto forWrites = static_cast<std::uint16_t>(total * ratio.write / kWhole);
    configuration.wWriteCacheSize = forWrites;
    configuration.wReadCacheSize = ratio.read > 0 ? total - forWrites : 0;
}

} // namespace Operations
