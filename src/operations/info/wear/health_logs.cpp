#include "operations/info/wear/health_logs.h"

#include "commands/ata/ata_log_directory.h"
#include "commands/nvme_commands.h"
#include "commands/scsi/log_commands.h"
#include "common/format.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/info/wear/ssd_wear.h"

#include <optional>

using namespace Interface::Vocabulary;
using Common::ByteView;

namespace Operations {
namespace {

constexpr std::uint32_t kTimeoutSeconds = 15;

// The wear log, which is the same as a SCSI log page and as an ATA log.
constexpr std::uint8_t kScsiWearPage = 0x36;
constexpr std::uint8_t kAtaWearLog = 0xB6;
constexpr std::size_t kAtaPageSize = 512;
constexpr std::size_t kWearHoursAt = 18;
constexpr std::size_t kWearUsedAt = 26;
constexpr std::size_t kWearFullAt = 28;
constexpr std::uint16_t kWearFull = 0xFFFF;

// The informational exceptions page, from the start of its header.
constexpr std::uint8_t kExceptionsPage = 0x2F;
constexpr std::size_t kSenseCodeAt = 8;
constexpr std::size_t kCelsiusAt = 10;
constexpr std::size_t kPowerCyclesAt = 8; ///< When read from parameter 4.
constexpr std::uint16_t kEnduranceLimitMet = 0x5D73;
constexpr std::uint8_t kUnknownTemperature = 0xFF;

// The NVMe health log.
constexpr std::size_t kCriticalWarningAt = 0;
constexpr std::size_t kKelvinAt = 1;
constexpr std::size_t kPercentUsedAt = 5;
constexpr std::size_t kNvmeHoursAt = 128;
constexpr std::uint16_t kKelvinAtZeroCelsius = 273;
constexpr std::uint8_t kReliabilityDegraded = 1 << 2;
constexpr std::uint8_t kWarningsThatPredictFailure = 0x0F;

constexpr Core::FlagBit kCriticalWarnings[] = {
    {1 << 0, ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD},
    {1 << 1, ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD},
    {kReliabilityDegraded, ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED},
    {1 << 3, ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE},
    {1 << 4, ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED},
};

bool readAfresh(ScsiCommand& command, SCSIDevice& transport)
{
    command.setCacheBypass(true);
    command.setTimeout(kTimeoutSeconds);
    return command.execute(transport);
}

template <typename Directory>
void publishPageList(Core::AttributeSource& drive, const Directory& directory)
{
    std::string list;
    for (unsigned page = 0; page <= 0xFF; ++page) {
        if (directory.supports(page))
            list += Common::format("%02x ", page);
    }
    drive.SetAttribute(ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, list);
}

WearLog parseWearLog(ByteView page)
{
    return {page.be16(kWearHoursAt), page.be16(kWearUsedAt), page.be16(kWearFullAt) == kWearFull};
}

std::optional<WearLog> readWearLog(SCSIDevice& transport, const LogPageList& pages)
{
    ReadWLLPage page;
    if (!pages.supports(kScsiWearPage) || !readAfresh(page, transport))
        return std::nullopt;
    return parseWearLog(page.reply());
}

std::optional<WearLog> readWearLog(ATADevice& transport, const ATAReadLogDirectory& logs)
{
    std::array<std::uint8_t, kAtaPageSize> page{};
    if (!logs.supports(kAtaWearLog) || !ATAReadLogExt(kAtaWearLog, 0, 1, page).execute(transport))
        return std::nullopt;
    return parseWearLog(page);
}

void publishIfRead(Core::AttributeSource& drive, const std::optional<WearLog>& log)
{
    drive.SetFlag(ATTR_NAME_EXINFO_SUPPORTED, log.has_value());
    if (log)
        publishWearLog(drive, *log);
}

/// Yields whether the drive is known to be worn out.
bool readExceptionsPage(Core::AttributeSource& drive, SCSIDevice& transport)
{
    bool isWornOut = false;
    if (ReadWLLSmartPageParam0 exception; readAfresh(exception, transport)) {
        isWornOut = exception.reply().be16(kSenseCodeAt) == kEnduranceLimitMet;
        drive.SetFlag(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, isWornOut);
    }
    if (ReadWLLSmartPageParam4 cycles; readAfresh(cycles, transport)) {
        const auto count = static_cast<std::int32_t>(cycles.reply().be32(kPowerCyclesAt));
        drive.AddAttribute(ATTR_NAME_EXINFO_POWER_CYCLES, Common::toString(count));
    }
    return isWornOut;
}

void publishNvmeCondition(Core::AttributeSource& drive, ByteView log)
{
    const std::uint8_t warnings = log[kCriticalWarningAt];
    drive.AddAttribute(ATTR_NAME_STATUS, (warnings & kWarningsThatPredictFailure) ? ATTR_VALUE_STATUS_PREDICTIVE_FAILURE
                                                                                  : ATTR_VALUE_STATUS_OK);
    drive.SetFlags(kCriticalWarnings, warnings);

    if (const std::uint16_t kelvin = log.le16(kKelvinAt); kelvin > kKelvinAtZeroCelsius)
        drive.AddAttribute(ATTR_NAME_CURRENT_TEMPERATURE, static_cast<std::uint16_t>(kelvin - kKelvinAtZeroCelsius));
}

void publishNvmeWear(Core::AttributeSource& drive, ByteView log)
{
    const std::uint8_t percentUsed = log[kPercentUsedAt];
    const std::uint64_t hours = log.le64(kNvmeHoursAt);
    drive.AddAttribute(ATTR_NAME_EXINFO_SSD_UTILIZATION, Common::toString(percentUsed));
    drive.AddAttribute(ATTR_NAME_EXINFO_POWER_ON_HOURS, Common::toString(hours));

    const bool isWornOut = (log[kCriticalWarningAt] & kReliabilityDegraded) && percentUsed >= 100;
    drive.SetFlag(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, isWornOut);
    if (!isWornOut)
        estimateSsdWear(drive, {static_cast<double>(percentUsed), static_cast<double>(hours)});
}

void readTranslatedLogPages(Core::AttributeSource& drive, SCSIDevice& translation)
{
    ReadNVMESupportedLogPages pages;
    if (!readAfresh(pages, translation))
        return;
    publishPageList(drive, pages);

    ReadWLLSmartPageParam0 exception;
    if (!pages.supports(kExceptionsPage) || !readAfresh(exception, translation))
        return;
    if (const std::uint8_t celsius = exception.reply()[kCelsiusAt]; celsius != 0 && celsius != kUnknownTemperature)
        drive.AddAttribute(ATTR_NAME_CURRENT_TEMPERATURE, celsius);
}

} // namespace

void readScsiLogPages(Core::AttributeSource& drive, SCSIDevice& transport)
{
    ReadSupportedLogPages pages;
    if (!readAfresh(pages, transport))
        return;
    publishPageList(drive, pages);

    const std::optional<WearLog> log = readWearLog(transport, pages);
    publishIfRead(drive, log);

    const bool isWornOut = pages.supports(kExceptionsPage) && readExceptionsPage(drive, transport);
    if (log && !isWornOut)
        estimateSsdWear(drive, log->wear());
}

void readAtaLogs(Core::AttributeSource& drive, ATADevice& transport)
{
    ATAReadLogDirectory logs;
    if (!logs.execute(transport))
        return;
    publishPageList(drive, logs);

    const std::optional<WearLog> log = readWearLog(transport, logs);
    publishIfRead(drive, log);
    if (log && log->wear().hasRate())
        estimateSsdWear(drive, log->wear());
}

void readNvmeHealthLog(Core::AttributeSource& drive, NVMEDevice& transport, SCSIDevice& translation)
{
    NVMEGetLogPage log;
    const bool wasRead = log.execute(transport);
    drive.SetFlag(ATTR_NAME_EXINFO_SUPPORTED, wasRead);
    if (wasRead) {
        publishNvmeCondition(drive, log.reply());
        publishNvmeWear(drive, log.reply());
    } else {
        readTranslatedLogPages(drive, translation);
    }
}

} // namespace Operations
