#include "sim/firmware/nvme.h"

#include "os/catalogue/controller_catalogue.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::size_t kIdentitySize = 4096;
constexpr std::size_t kHealthLogSize = 512;
constexpr unsigned kKelvinAtZeroCelsius = 273;

struct NvmeHealth {
    static constexpr std::string_view kKey = "nvmeHealth";

    std::uint8_t criticalWarnings = 0;
    std::uint8_t temperature = 35;
    std::uint8_t percentSpare = 100;
    std::uint8_t percentUsed = 0;
    std::uint64_t powerOnHours = 0;

    void describe(Keys& keys)
    {
        keys("criticalWarnings", criticalWarnings);
        keys("temperature", temperature);
        keys("percentSpare", percentSpare);
        keys("percentUsed", percentUsed);
        keys("powerOnHours", powerOnHours);
    }
};

const StoredState<Device, NvmeHealth> kStoredHealth;

Outcome identifyController(NvmeRequest& request)
{
    const Device& drive = request.drive;
    Bytes data(kIdentitySize);
    putLittle(data, 0, 2, Core::SysMod::kMakerVendorId);
    putLittle(data, 2, 2, Core::SysMod::kMakerVendorId);
    putText(data, 4, 20, drive.serial);
    putText(data, 24, 40, drive.model);
    putText(data, 64, 8, drive.firmware);
    putLittle(data, 280, 8, drive.blocks * drive.blockSize);
    putLittle(data, 516, 4, 1); // The number of namespaces.
    return request.answer(data);
}

Outcome healthLog(NvmeRequest& request)
{
    constexpr std::uint8_t kSpareThreshold = 10;

    const NvmeHealth& health = request.drive.state<NvmeHealth>();
    Bytes data(kHealthLogSize);
    data[0] = health.criticalWarnings;
    putLittle(data, 1, 2, health.temperature + kKelvinAtZeroCelsius);
    data[3] = health.percentSpare;
    data[4] = kSpareThreshold;
    data[5] = health.percentUsed;
    putLittle(data, 128, 8, health.powerOnHours);
    return request.answer(data);
}

template <std::uint8_t Selector>
bool selectorIs(const NvmeRequest& request)
{
    return (request.dword10 & 0xFF) == Selector;
}

const NvmeCommands kCommands{
    {0x02, Direction::In, healthLog, kHealthLogSize, selectorIs<0x02>},
    {0x06, Direction::In, identifyController, kIdentitySize, selectorIs<0x01>},
};

} // namespace
} // namespace Sim
