#include "os/discovery/devices/lun_list.h"

#include "common/byte_view.h"
#include "os/senders.h"

#include <algorithm>

using Common::ByteView;

namespace Core::SysMod {
namespace {

struct Report {
    std::uint8_t opcode;
    std::uint8_t extendedFormat;
};
constexpr Report kPhysicalLuns{0xC3, 0x02};
constexpr Report kLogicalLuns{0xC2, 0x01};
constexpr Report kAacraidLogicalLuns{0xC4, 0x01};

constexpr std::uint32_t kTimeoutSeconds = 1000;
constexpr std::size_t kHeaderSize = 8;
static_assert(sizeof(LunEntry) == 24);

/// Devices are numbered in 16 bits, so a longer list is nonsense.
constexpr std::size_t kLongestList = 0x10000 * sizeof(LunEntry);

/// Empty when the command fails.
Common::Bytes ask(const DeviceDescriptor& controller, Report report, std::size_t size)
{
    std::uint8_t cdb[12] = {report.opcode, report.extendedFormat};
    Common::storeBigEndian(cdb, 6, 4, size);

    Common::Bytes answer(size);
    SCSIRequest request{.direction = Direction::In, .timeout = kTimeoutSeconds, .cdb = cdb, .buffer = answer};
    if (!sendSCSICommand(controller, request) || request.scsiStatus != 0)
        return {};
    return answer;
}

std::size_t listLength(ByteView answer)
{
    return answer.be32(0);
}

std::vector<LunEntry> readList(const DeviceDescriptor& controller, Report report)
{
    const std::size_t announced = listLength(ask(controller, report, kHeaderSize));
    if (announced < sizeof(LunEntry) || announced > kLongestList)
        return {};

    const Common::Bytes answer = ask(controller, report, kHeaderSize + announced);
    std::vector<LunEntry> entries(std::min(announced, listLength(answer)) / sizeof(LunEntry));
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = ByteView(answer).read<LunEntry>(kHeaderSize + i * sizeof(LunEntry));
    return entries;
}

} // namespace

std::vector<LunEntry> reportPhysicalLuns(const DeviceDescriptor& controller)
{
    return readList(controller, kPhysicalLuns);
}

std::vector<LunEntry> reportLogicalLuns(const DeviceDescriptor& controller)
{
    const bool isAacraid = splitDescriptor(controller).route() == Route::Aacraid;
    return readList(controller, isAacraid ? kAacraidLogicalLuns : kLogicalLuns);
}

} // namespace Core::SysMod
