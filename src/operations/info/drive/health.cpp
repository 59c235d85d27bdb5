// The temperatures, wear and error counters that a controller keeps for a drive.
#include "commands/bmic/drive_statistics_commands.h"
#include "commands/drive_maps/placement.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/wear/ssd_wear.h"

using namespace Interface::Vocabulary;
using namespace PhysicalDriveFlag;

namespace Operations::DriveInfo {
namespace {

constexpr std::uint8_t kUnknownTemperature = 0xFF;

/// The top bit of wPercentEnduranceUsed.
constexpr std::uint16_t kWearLogFull = 0x8000;

constexpr std::uint8_t kSinceFactory = 0;
constexpr std::uint8_t kCountersSelector = 2;
constexpr unsigned kMinutesPerHour = 60;

struct Counter {
    PayloadField field;
    const char* name;
};

/// The counters that read as all ones on a drive that does not keep them.
constexpr Counter kOptionalCounters[] = {
    {FIELD_OF(SENSE_MNP_STATISTICS, qwSectorsRead), ATTR_NAME_MNP_SECTORS_READ},
    {FIELD_OF(SENSE_MNP_STATISTICS, qwSectorsWritten), ATTR_NAME_MNP_SECTORS_WRITTEN},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwReadErrorsHard), ATTR_NAME_MNP_HARD_READ_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwReadErrorsRetryRecovered), ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, qwReadErrorsECCCorrected), ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwWriteErrorsHard), ATTR_NAME_MNP_HARD_WRITE_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwWriteErrorsRetryRecovered), ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, qwSeekCount), ATTR_NAME_MNP_SEEK_COUNT},
    {FIELD_OF(SENSE_MNP_STATISTICS, qwSeekErrors), ATTR_NAME_MNP_SEEK_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwHotPlugCount), ATTR_NAME_MNP_HOT_PLUG_COUNT},
    {FIELD_OF(SENSE_MNP_STATISTICS, wRecoversFailedRead), ATTR_NAME_MNP_FAILED_READ_RECOVERS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwBusFaults), ATTR_NAME_MNP_SCSI_BUS_FAULTS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wDRQTimeOuts), ATTR_NAME_MNP_DRQ_TIME_OUTS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wOtherTimeOuts), ATTR_NAME_MNP_OTHER_TIME_OUTS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wSpinRetries), ATTR_NAME_MNP_SPIN_UP_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wFormatErrors), ATTR_NAME_MNP_FORMAT_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, dwNotReadyFailures), ATTR_NAME_MNP_NOT_READY_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wRecoversFailedWrite), ATTR_NAME_MNP_FAILED_WRITE_RECOVERS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wAbortedCommandFailures), ATTR_NAME_MNP_ABORTED_COMMANDS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wHardwareErrors), ATTR_NAME_MNP_HARDWARE_ERRORS},
    {FIELD_OF(SENSE_MNP_STATISTICS, wMediaFailures), ATTR_NAME_MNP_MEDIA_FAILURES},
    {FIELD_OF(SENSE_MNP_STATISTICS, wBadTargetCount), ATTR_NAME_MNP_BAD_TARGET_ERRORS},
};

void publishCounters(Core::Device& drive, const SENSE_MNP_STATISTICS& statistics)
{
    drive.AddAttribute(ATTR_NAME_MNP_SERVICE_HOURS, Common::toString(statistics.dwReferenceTime / kMinutesPerHour));
    drive.AddAttribute(ATTR_NAME_MNP_PREDICTIVE_FAILURES, Common::toString(statistics.dwPredictiveFailureErrors));

    for (const auto& [field, name] : kOptionalCounters) {
        const Common::ByteView counter = viewOf(statistics).sub(field.offset, field.size);
        if (!counter.isAll(0xFF))
            drive.AddAttribute(name, Common::toString(counter.littleEndian(0, field.size)));
    }
}

} // namespace

void publishTemperatures(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    if (identity.bCurrentTemperature != 0 && identity.bCurrentTemperature != kUnknownTemperature)
        drive.SetAttribute(ATTR_NAME_CURRENT_TEMPERATURE, identity.bCurrentTemperature);
    if (identity.bTemperatureThreshold != 0)
        drive.SetAttribute(ATTR_NAME_TEMPERATURE_THRESHOLD, identity.bTemperatureThreshold);
    if (identity.bMaximumTemperature != 0)
        drive.SetAttribute(ATTR_NAME_MAXIMUM_TEMPERATURE, identity.bMaximumTemperature);
}

void publishSsdWear(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    const bool hasWearData = identity.wExtraDeviceFlags & kWearDataValid;
    drive.SetFlag(ATTR_NAME_EXINFO_SUPPORTED, hasWearData);
    if (!hasWearData)
        return;

    const WearLog log{
        .powerOnHours = identity.wPowerOnHours,
        .hundredthsOfPercentUsed = static_cast<std::uint16_t>(identity.wPercentEnduranceUsed & ~kWearLogFull),
        .isFull = (identity.wPercentEnduranceUsed & kWearLogFull) != 0,
    };
    publishWearLog(drive, log);

    const bool isWornOut = identity.wExtraDeviceFlags & kWornOut;
    drive.SetFlag(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, isWornOut);
    if (!isWornOut && log.wear().hasRate())
        estimateSsdWear(drive, log.wear());
}

/// The controller keeps statistics only for the maker's own drives.
void readMnpStatistics(const Reading& reading)
{
    if (reading.identity.bZelmarDriveStamped == 0)
        return;

    SenseMNPStatistics sense(reading.drive.GetDeviceNumber(), kSinceFactory, kCountersSelector);
    if (sense.execute(reading.drive))
        publishCounters(reading.drive, sense.payload());
}

} // namespace Operations::DriveInfo
