#include "operations/diagnostics/device/workload_information.h"

#include "commands/ata/ata_commands.h"
#include "commands/payloads/workload.h"
#include "commands/scsi/log_commands.h"
#include "common/byte_view.h"
#include "common/format.h"

#include <array>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kAtaPageSize = 512;
constexpr std::uint8_t kLogDirectory = 0x00;
constexpr std::uint8_t kWorkloadLog = 0xB6;
constexpr std::uint8_t kDeviceStatistics = 0x04;
constexpr std::uint8_t kGeneralStatistics = 0x01;
constexpr std::uint8_t kWorkloadPage = 0x36;
constexpr std::uint32_t kScsiTimeoutSeconds = 15;

/// The firmware of the maker's own drives has the logs whether or not it lists them.
constexpr std::string_view kMakerFirmwarePrefix = "VX";

struct RatedModel {
    std::string_view model;
    std::uint16_t terabytesPerYear;
};

/// For drives that do not state their rated workload. The first model found in the drive's model text counts.
constexpr RatedModel kRatedModels[] = {{"ST3000NC002", 180}, {"ST3000DM001", 55}};

struct Workload {
    std::uint32_t powerOnHours = 0;
    std::optional<double> utilization; ///< In percent.
    std::uint16_t ratedTerabytesPerYear = 0;
    std::uint64_t blocksRead = 0;
    std::uint64_t blocksWritten = 0;
};

bool runsMakerFirmware(const Core::Device& drive)
{
    return drive.HasAttribute(ATTR_NAME_FIRMWARE_REVISION) &&
           drive.GetValueFor(ATTR_NAME_FIRMWARE_REVISION).starts_with(kMakerFirmwarePrefix);
}

std::uint16_t ratedByModel(const Core::Device& drive)
{
    if (!drive.HasAttribute(ATTR_NAME_DRIVE_MODEL))
        return 0;
    const std::string model = drive.GetValueFor(ATTR_NAME_DRIVE_MODEL);
    for (const RatedModel& rated : kRatedModels) {
        if (model.find(rated.model) != std::string::npos)
            return rated.terabytesPerYear;
    }
    return 0;
}

/// The ATA log and the SCSI page hold the vendor log alike, but for the byte order of its counters.
template <typename Log>
Workload workloadFrom(const Log& log)
{
    return {.powerOnHours = log.wPowerOnHours,
            .utilization = static_cast<double>(log.wUtilization) / 100.0,
            .ratedTerabytesPerYear = log.wRatedTerabytesPerYear,
            .blocksRead = log.qwBlocksRead,
            .blocksWritten = log.qwBlocksWritten};
}

void publish(Core::Device& drive, Workload workload)
{
    if (workload.ratedTerabytesPerYear == 0)
        workload.ratedTerabytesPerYear = ratedByModel(drive);

    drive.SetAttribute(ATTR_NAME_WLL_POWER_ON_HOURS, std::to_string(workload.powerOnHours));
    if (workload.utilization)
        drive.SetAttribute(ATTR_NAME_WLL_SSD_UTILIZATION, Common::format("%f", *workload.utilization));
    drive.SetAttribute(ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, std::to_string(workload.ratedTerabytesPerYear));
    drive.SetAttribute(ATTR_NAME_WLL_TOTAL_LBA_READ, std::to_string(workload.blocksRead));
    drive.SetAttribute(ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, std::to_string(workload.blocksWritten));
}

Workload workloadFrom(const GENERAL_STATISTICS& statistics)
{
    return {.powerOnHours = static_cast<std::uint32_t>(statistics.qwPowerOnHours & kStatisticHoursMask),
            .blocksRead = statistics.qwLogicalSectorsRead & kStatisticSectorsMask,
            .blocksWritten = statistics.qwLogicalSectorsWritten & kStatisticSectorsMask};
}

std::optional<Workload> readAtaWorkload(const Core::Device& drive, ATADevice& transport)
{
    std::array<std::uint8_t, kAtaPageSize> directory{};
    if (!ATAReadLogExt(kLogDirectory, 0, 1, directory).execute(transport) && !runsMakerFirmware(drive))
        return std::nullopt;
    const auto pagesOf = [&](std::uint8_t log) { return Common::ByteView(directory).le16(std::size_t{2} * log); };

    std::array<std::uint8_t, kAtaPageSize> page{};
    if (pagesOf(kWorkloadLog) != 0) {
        if (!ATAReadLogExt(kWorkloadLog, 0, 1, page).execute(transport))
            return std::nullopt;
        return workloadFrom(Common::ByteView(page).read<WORKLOAD_LOG>());
    }
    if (pagesOf(kDeviceStatistics) != 0 || runsMakerFirmware(drive)) {
        if (!ATAReadLogExt(kDeviceStatistics, kGeneralStatistics, 1, page).execute(transport))
            return std::nullopt;
        return workloadFrom(Common::ByteView(page).read<GENERAL_STATISTICS>());
    }
    return std::nullopt;
}

std::optional<Workload> readScsiWorkload(const Core::Device& drive, SCSIDevice& transport)
{
    ReadSupportedLogPages pages;
    pages.setCacheBypass(true);
    pages.setTimeout(kScsiTimeoutSeconds);
    if (!pages.execute(transport) || (!pages.supports(kWorkloadPage) && !runsMakerFirmware(drive)))
        return std::nullopt;

    ReadWLLPage workload;
    workload.setCacheBypass(true);
    workload.setTimeout(kScsiTimeoutSeconds);
    if (!workload.execute(transport))
        return std::nullopt;
    return workloadFrom(workload.reply().read<WORKLOAD_LOG_PAGE>());
}

template <typename Drive>
Core::OperationReturn readWorkload(Drive& drive)
{
    std::optional<Workload> workload;
    if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD}))
        workload = readScsiWorkload(drive, static_cast<ConcreteSCSIDevice&>(drive));
    else if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE,
                                        {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD}))
        workload = readAtaWorkload(drive, static_cast<ConcreteATADevice&>(drive));
    if (workload)
        publish(drive, *workload);
    return Core::success();
}

} // namespace

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::PhysicalDrive& drive)
{
    return readWorkload(drive);
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::NonKorvanePhysicalDrive& drive)
{
    return readWorkload(drive);
}

} // namespace Operations
