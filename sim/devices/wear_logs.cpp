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
    putBig(page, 26, 2, condition.enduranceUsed);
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
};

} // namespace
} // namespace Sim
