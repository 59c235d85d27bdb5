#include "os/discovery/node_probe.h"

#include "common/text.h"
#include "os/transport/sg_io.h"

#include <algorithm>

namespace Core::SysMod {

Platform::Result<Common::Bytes> probeNode(const NodeHandle& node, std::span<const std::uint8_t> cdb, std::size_t size)
{
    Common::Bytes data(size);
    SCSIRequest request{.direction = Direction::In, .timeout = kProbeTimeoutSeconds, .cdb = cdb, .buffer = data};
    if (!sendScsiGeneric(node, request))
        return {.error = request.lowLevelStatus};
    // A refusal moves no data, whatever the bus left in the buffer.
    if (request.scsiStatus != 0)
        std::ranges::fill(data, 0);
    return {std::move(data)};
}

Platform::Result<Common::Bytes> readProductDataPage(const NodeHandle& node, std::uint8_t page)
{
    constexpr std::uint8_t kAllocationLength = 96;
    const std::uint8_t inquiry[] = {0x12, 0x01, page, 0x00, kAllocationLength, 0x00};

    const auto answer = probeNode(node, inquiry, kAllocationLength);
    const Common::ByteView data(answer.value);
    const Common::ByteView content = data.sub(4, data[3]);
    return {{content.begin(), content.end()}, answer.error};
}

Platform::Result<std::string> readSerialNumber(const NodeHandle& node)
{
    const auto page = readProductDataPage(node, kSerialNumberPage);
    return {page.value.size() > 4 ? Trim(Common::ByteView(page.value).rawText()) : "", page.error};
}

} // namespace Core::SysMod
