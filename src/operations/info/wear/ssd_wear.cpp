#include "operations/info/wear/ssd_wear.h"

#include "common/format.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"

#include <algorithm>
#include <limits>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr double kWholeEndurance = 100;
constexpr double kTwoPercentLeft = 98;
constexpr double kFivePercentLeft = 95;
constexpr double kHoursPerDay = 24;
constexpr double kWarningDays = 56;
constexpr double kMostDays = std::numeric_limits<std::uint32_t>::max();

double remainingDays(SsdWear wear)
{
    const double used = std::min(wear.utilization, kWholeEndurance);
    const double usedPerDay = used / wear.powerOnHours * kHoursPerDay;
    return std::min((kWholeEndurance - used) / usedPerDay, kMostDays);
}

const char* utilizationWarning(double utilization)
{
    if (utilization >= kTwoPercentLeft)
        return ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
    if (utilization >= kFivePercentLeft)
        return ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT;
    return ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
}

} // namespace

void publishWearLog(Core::AttributeSource& drive, const WearLog& log)
{
    drive.AddAttribute(ATTR_NAME_EXINFO_POWER_ON_HOURS, Common::toString(log.powerOnHours));
    drive.AddAttribute(ATTR_NAME_EXINFO_SSD_UTILIZATION, Common::format("%f", log.wear().utilization));
    drive.SetFlag(ATTR_NAME_EXINFO_LOG_FULL, log.isFull);
}

void estimateSsdWear(Core::AttributeSource& drive, SsdWear wear)
{
    if (!wear.hasRate()) {
        drive.SetFlag(ATTR_NAME_EXINFO_HAS_56DAY_WARNING, false);
        drive.AddAttribute(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE);
        return;
    }

    const double days = remainingDays(wear);
    drive.AddAttribute(ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                       Common::toString(static_cast<std::uint32_t>(days)));
    drive.SetFlag(ATTR_NAME_EXINFO_HAS_56DAY_WARNING, days <= kWarningDays);
    drive.AddAttribute(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, utilizationWarning(wear.utilization));
}

} // namespace Operations
