#include "operations/diagnostics/device/wear_gauge.h"

#include "core/device.h"
#include "interface/vocabulary.h"

#include <span>

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

/// A number is shown as it is; of a term, only the choice with which it ends.
enum class Kind { Number, Term };

struct Gauge {
    const char* member;
    std::string_view attribute;
    Kind kind;
};

constexpr Gauge kStatus{"Status", ATTR_NAME_STATUS, Kind::Term};
constexpr Gauge kSupported{"Supported", ATTR_NAME_EXINFO_SUPPORTED, Kind::Term};

constexpr Gauge kUsage[] = {
    {"LogFull", ATTR_NAME_EXINFO_LOG_FULL, Kind::Term},
    {"Utilization", ATTR_NAME_EXINFO_SSD_UTILIZATION, Kind::Number},
    {"PowerOnHours", ATTR_NAME_EXINFO_POWER_ON_HOURS, Kind::Number},
    {"PowerCycles", ATTR_NAME_EXINFO_POWER_CYCLES, Kind::Number},
    {"HasSmartTripSSDWearout", ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, Kind::Term},
};

/// These mean nothing once the drive is worn out.
constexpr Gauge kForecast[] = {
    {"RemainingDaysUntilWearout", ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, Kind::Number},
    {"Has56DayWarning", ATTR_NAME_EXINFO_HAS_56DAY_WARNING, Kind::Term},
    {"HasUtilizationWarning", ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, Kind::Term},
};

constexpr Gauge kWarnings[] = {
    {"HasAvailableSpareSpaceBelowThresholdWarning", ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
     Kind::Term},
    {"HasTemperatureExceededCriticalThresholdWarning", ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
     Kind::Term},
    {"HasDeviceReliabilityWarning", ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED, Kind::Term},
    {"HasMediaInReadOnlyModeWarning", ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, Kind::Term},
    {"HasVolatileMemoryBackupDeviceFailedWarning", ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED, Kind::Term},
};

std::string readingOf(const Core::Device& drive, const Gauge& gauge)
{
    std::string text = drive.GetValueFor(gauge.attribute);
    if (gauge.kind == Kind::Term) {
        // The choices of ATTR_NAME_X are spelled ATTR_VALUE_X_<choice>.
        const std::size_t stem = gauge.attribute.size() - std::string_view("ATTR_NAME_").size();
        text.erase(0, std::string_view("ATTR_VALUE_").size() + stem + 1);
    }
    return text;
}

void addReadings(const Node& structure, const Core::Device& drive, std::span<const Gauge> gauges)
{
    for (const Gauge& gauge : gauges) {
        if (drive.HasAttribute(gauge.attribute))
            structure.addTextMember(gauge.member, readingOf(drive, gauge));
    }
}

} // namespace

void dumpSsdWearGauge(const Core::Device& drive, const Node& parent)
{
    const Node structure = parent.addStructure("SMART_SSD_WEAR_GAUGE");
    addReadings(structure, drive, {&kStatus, 1});

    const std::string supported = drive.HasAttribute(kSupported.attribute) ? readingOf(drive, kSupported) : "FALSE";
    structure.addTextMember(kSupported.member, supported);
    if (supported != "TRUE")
        return;

    addReadings(structure, drive, kUsage);
    if (!drive.IsAttributeTrue(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT))
        addReadings(structure, drive, kForecast);
    addReadings(structure, drive, kWarnings);
}

} // namespace Operations::Diagnostics
