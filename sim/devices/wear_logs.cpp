// The logs in which a solid-state SAS or SATA drive records its wear.
#include "sim/bmic/drive/device_identity.h"
#include "sim/firmware/ata.h"
#include "sim/firmware/scsi.h"

namespace Sim {
namespace {

constexpr std::uint8_t kLogSense = 0x4D;
constexpr std::uint8_t kReadLogExt = 0x2F;

constexpr std::uint8_t kExceptionsPage = 0x2F;
constexpr std::uint8_t kWearPage = 0x36;
constexpr std::uint8_t kAtaWearLog = 0xB6;
constexpr std::uint8_t kDeviceStatistics = 0x04;
constexpr std::uint8_t kGeneralStatisticsPage = 0x01;

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kWearPageSize = 52;
constexpr std::size_t kAtaPageSize = 512;

Bytes emptyPage(std::uint8_t pageCode, std::size_t size)
{
    Bytes page(size);
    page[0] = pageCode;
    putBig(page, 2, 2, size - kHeaderSize);
    return page;
}

Bytes wearLogOf(const Device& drive)
{
    const auto& condition = drive.state<DeviceCondition>();
    Bytes page = emptyPage(kWearPage, kWearPageSize);
    putBig(page, 18, 2, condition.powerOnHours);
    putBig(page, 21, 2, condition.ratedWorkload);
    putBig(page, 26, 2, condition.enduranceUsed);
    putBig(page, 36, 8, condition.blocksRead);
    putBig(page, 44, 8, condition.blocksWritten);
    return page;
}

Outcome readWearPage(ScsiRequest& request)
{
    return request.answer(wearLogOf(*request.unit.device));
}

Outcome readAtaWearLog(AtaRequest& request)
{
    Bytes page = wearLogOf(request.drive);
    page.resize(kAtaPageSize);
    return request.answer(page);
}

/// Answers the one parameter that the command points to: 0 is the exception and the temperature, 4 the power cycles.
Outcome readExceptionsPage(ScsiRequest& request)
{
    constexpr std::uint16_t kEnduranceLimitMet = 0x5D73;
    constexpr std::uint8_t kValueSize = 4;
    const auto& condition = request.unit.device->state<DeviceCondition>();
    const std::uint64_t parameter = request.field(5, 2);

    Bytes page = emptyPage(kExceptionsPage, 2 * kHeaderSize + kValueSize);
    putBig(page, 4, 2, parameter);
    page[7] = kValueSize;
    if (parameter == 0) {
        putBig(page, 8, 2, condition.wornOut ? kEnduranceLimitMet : 0);
        page[10] = condition.temperature;
    } else if (parameter == 4) {
        putBig(page, 8, 4, condition.powerCycles);
    } else {
        return rejected("no such log parameter", kInvalidFieldInCdb);
    }
    return request.answer(page);
}

/// The Device Statistics log: page 0 lists its pages, page 1 holds the General Statistics, each of 8 bytes with
/// flags in the top one.
Outcome readDeviceStatistics(AtaRequest& request)
{
    constexpr std::uint8_t kSupportedAndValid = 0xC0;
    const auto& condition = request.drive.state<DeviceCondition>();
    Bytes page(kAtaPageSize);
    const std::uint64_t pageNumber = request.lba >> 8 & 0xFF;
    if (pageNumber == 0) {
        page[8] = 2; // Entries: pages 0 and 1.
        page[9] = 0;
        page[10] = kGeneralStatisticsPage;
        return request.answer(page);
    }
    if (pageNumber != kGeneralStatisticsPage)
        return rejected("no such page of the device statistics", kInvalidFieldInCdb);

    putLittle(page, 0, 2, 1); // Revision
    page[2] = kGeneralStatisticsPage;
    const std::pair<std::size_t, std::uint64_t> statistics[] = {{8, condition.powerCycles},
                                                                {16, condition.powerOnHours},
                                                                {24, condition.blocksWritten},
                                                                {40, condition.blocksRead}};
    for (const auto& [offset, value] : statistics) {
        putLittle(page, offset, 6, value);
        page[offset + 7] = kSupportedAndValid;
    }
    return request.answer(page);
}

bool asksDeviceStatistics(const AtaRequest& request)
{
    return ataLogIs<kDeviceStatistics>(request) && request.drive.state<DeviceCondition>().deviceStatistics;
}

bool asksWearPage(const ScsiRequest& request)
{
    return logPageIs<kWearPage>(request) && request.unit.device->interface == DriveInterface::SasSsd;
}

bool asksAtaWearLog(const AtaRequest& request)
{
    return ataLogIs<kAtaWearLog>(request) && request.drive.isSolidState();
}

const ScsiCommands kScsiCommands{
    {kLogSense, Direction::In, readExceptionsPage, 0, logPageIs<kExceptionsPage>, kDisk},
    {kLogSense, Direction::In, readWearPage, 0, asksWearPage, kDisk},
};

const AtaCommands kAtaCommands{
    {kReadLogExt, Direction::In, readAtaWearLog, kAtaPageSize, asksAtaWearLog},
    {kReadLogExt, Direction::In, readDeviceStatistics, kAtaPageSize, asksDeviceStatistics},
};

} // namespace
} // namespace Sim
