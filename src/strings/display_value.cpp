#include "strings/display_value.h"

#include "common/capacity.h"
#include "common/containers.h"
#include "common/format.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "strings/keys.h"

#include <cmath>

using namespace Interface::Vocabulary;

namespace {

/// Less free space than this is of no use to a volume, and shows as none.
constexpr double kMinimumFreeMegabytes = 15;

/// The free megabytes of an array are rounded up from above this fraction.
constexpr double kRoundUpFraction = 0.49;

constexpr std::string_view kDriveTypes[] = {
    ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
    ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE,
    ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN,
};

struct Subject {
    std::string_view value;
    std::string_view deviceType;
    const StringMapperPtr& mapper;

    std::string lookUp(std::string_view key) const { return mapper ? mapper->getString(key) : std::string(key); }

    /// Unit texts begin with a blank of their own, so this gives two.
    std::string withUnit(std::string_view number, std::string_view unitKey) const
    {
        return std::string(number) + " " + lookUp(unitKey);
    }
};

std::string unchanged(const Subject& subject)
{
    return std::string(subject.value);
}

std::string oneBased(const Subject& subject)
{
    return formatOneBased(subject.value);
}

template <int Decimals>
std::string percent(const Subject& subject)
{
    return formatPercent(subject.value, Decimals);
}

std::string blockCapacity(const Subject& subject)
{
    return capacityTextFromBlocks(subject.value, FORMAT_POWER_OF_TWO);
}

std::string cacheCapacity(const Subject& subject)
{
    return capacityTextFromUnits(subject.value, UNIT_BLOCKS, FORMAT_POWER_OF_TWO);
}

std::string totalCapacity(const Subject& subject)
{
    const bool isDrive = Common::contains(kDriveTypes, subject.deviceType);
    return isDrive ? capacityTextFromBlocks(subject.value, FORMAT_DRIVE) : unchanged(subject);
}

std::string freeSpace(const Subject& subject)
{
    const bool negligible = unitsToBlocks(subject.value, UNIT_BLOCKS) < unitsToBlocks(kMinimumFreeMegabytes, UNIT_MB);
    const std::uint64_t blocks = negligible ? 0 : parseUInt64(subject.value);
    if (subject.deviceType != ATTR_VALUE_TYPE_ARRAY)
        return capacityText(blocks, FORMAT_POWER_OF_TWO);

    double megabytes = 0;
    if (std::modf(blocksToUnits(blocks, UNIT_MB), &megabytes) > kRoundUpFraction)
        megabytes += 1;
    return subject.withUnit(Common::format("%.0f", megabytes), STR_MB);
}

std::string delayInMinutes(const Subject& subject)
{
    return subject.value == "0" ? subject.lookUp(STR_DISABLED) : subject.withUnit(subject.value, STR_UNITS_MINUTES);
}

struct Rule {
    std::string_view attribute;
    std::string (*format)(const Subject&);
};

constexpr Rule kRules[] = {
    {ATTR_NAME_SECTORS, unchanged},

    {ATTR_NAME_DRIVE_NUMBER, oneBased},
    {ATTR_NAME_BUS, oneBased},
    {ATTR_NAME_HBA_PORT, oneBased},
    {ATTR_NAME_PARITY_GROUP_NUMBER, oneBased},
    {ATTR_NAME_MIRROR_GROUP_NUMBER, oneBased},

    {ATTR_NAME_USEABLE_BLOCKS, blockCapacity},
    {ATTR_NAME_STRIPE_SIZE, blockCapacity},
    {ATTR_NAME_DISK_EXTENT_SIZE, blockCapacity},
    {ATTR_NAME_FREE_BLOCKS, freeSpace},
    {ATTR_NAME_TOTAL_BLOCKS, totalCapacity},

    {ATTR_NAME_MNP_DELAY, delayInMinutes},

    {ATTR_NAME_CACHE_SIZE_READ, cacheCapacity},
    {ATTR_NAME_CACHE_SIZE_WRITE, cacheCapacity},
    {ATTR_NAME_CONTROLLER_MEMORY_SIZE, cacheCapacity},
    {ATTR_NAME_CACHE_SIZE_TOTAL, cacheCapacity},
    {ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, cacheCapacity},
    {ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, cacheCapacity},

    {ATTR_NAME_ERASE_PERCENT_COMPLETE, percent<0>},
    {ATTR_NAME_REBUILD_PERCENT_COMPLETE, percent<0>},
    {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, percent<0>},
    {ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, percent<2>},
    {ATTR_NAME_EXPAND_PERCENT_COMPLETE, percent<2>},
    {ATTR_NAME_READ_CACHE_HIT_RATE, percent<0>},
    {ATTR_NAME_WRITE_CACHE_HIT_RATE, percent<0>},
};

} // namespace

std::string formatDisplayValue(std::string_view name, std::string_view value, std::string_view deviceType,
                               const StringMapperPtr& mapper)
{
    const Subject subject{value, deviceType, mapper};
    for (const Rule& rule : kRules) {
        if (rule.attribute == name)
            return rule.format(subject);
    }
    return subject.lookUp(value);
}

std::string formatPercent(std::string_view value, int decimals)
{
    return Common::format("%.*f%%", decimals, stringToFloat(value));
}

std::string formatOneBased(std::string_view value)
{
    return Common::toString(StringToUInt32(value) + 1);
}
