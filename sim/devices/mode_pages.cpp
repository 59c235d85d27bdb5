#include "sim/devices/medium.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::uint8_t kAllPages = 0x3F;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kPageSize = 24;

void fillFormatPage(ByteSpan page, const Medium& medium)
{
    putBig(page, 10, 2, medium.sectorsPerTrack);
    putBig(page, 12, 2, medium.blockSize);
}

void fillGeometryPage(ByteSpan page, const Medium& medium)
{
    putBig(page, 2, 3, std::min<std::uint64_t>(medium.cylinders(), 0xFFFFFF));
    page[5] = LogicalDrive::kHeads;
}

struct ModePage {
    std::uint8_t code;
    void (*fill)(ByteSpan page, const Medium& medium);
};

constexpr ModePage kPages[] = {{0x03, fillFormatPage}, {0x04, fillGeometryPage}};

/// Never has block descriptors, which a device is free to leave out.
Outcome modeSense10(ScsiRequest& request)
{
    const std::uint8_t wanted = request.cdb[2] & kAllPages;
    Bytes data(kHeaderSize);
    for (const auto& [code, fill] : kPages) {
        if (wanted != code && wanted != kAllPages)
            continue;
        data.resize(data.size() + kPageSize);
        const ByteSpan page = ByteSpan(data).last(kPageSize);
        page[0] = code;
        page[1] = kPageSize - 2;
        fill(page, Medium::of(request.unit));
    }
    if (data.size() == kHeaderSize)
        return rejected("unknown mode page", kInvalidFieldInCdb);
    putBig(data, 0, 2, data.size() - 2);
    return request.answer(data);
}

const ScsiCommands kCommands{
    {0x5A, Direction::In, modeSense10, 0, nullptr, kDisk | kVolume},
};

} // namespace
} // namespace Sim
