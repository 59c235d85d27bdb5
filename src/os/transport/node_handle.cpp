#include "os/transport/node_handle.h"

#include "common/byte_view.h"
#include "common/debug_log.h"
#include "common/numbers.h"
#include "common/text.h"
#include "os/ioctl/zciss_records.h"
#include "os/log_masks.h"

#include <tuple>

namespace Core::SysMod {

NodeHandle::NodeHandle(const DescriptorFields& device, Platform::NodeAccess access)
    : NodeHandle(device.nodePath, access)
{
    m_hostDirectory = device.sysfsPath;
}

NodeHandle::NodeHandle(std::string nodePath, Platform::NodeAccess access)
{
    if (const std::size_t marker = nodePath.find(kCsmiControllerMarker); marker != std::string::npos) {
        Common::parseDecimal(m_csmiControllerNumber, nodePath.substr(marker + kCsmiControllerMarker.size()));
        nodePath.erase(marker);
    }
    m_isBsg = Common::containsText(nodePath, "/dev/bsg");

    const Platform::Result<int> opened = Platform::current().openNode(nodePath, access);
    m_lastError = opened.error;
    if (opened)
        m_fd = opened.value;
    else
        Common::DebugLog::print(LogMask::kNodeFailure, "Error opening node (%s). Code: 0x%08X", nodePath.c_str(),
                                m_lastError);
}

NodeHandle::~NodeHandle()
{
    if (isOpen())
        Platform::current().closeNode(m_fd);
}

Platform::Error NodeHandle::doIoctl(std::uint32_t request, void* argument) const
{
    return isOpen() ? Platform::current().ioctl(m_fd, request, argument).error : m_lastError;
}

Platform::Error NodeHandle::doIoctl(std::uint32_t request, void* record, std::size_t addressOffset,
                                    std::span<std::uint8_t> data) const
{
    return isOpen() ? Platform::current().ioctlWithData(m_fd, request, record, addressOffset, data).error : m_lastError;
}

bool NodeHandle::requestRescan(Route route) const
{
    if (!isOpen())
        return false;
    if (!m_isBsg)
        return route == Route::Ciss && doIoctl(Zciss::ZCISS_REGNEWD) == 0;

    // Even a write that succeeds does not tell whether the driver has rescanned.
    if (!m_hostDirectory.empty())
        std::ignore = Platform::current().writeFile(m_hostDirectory + "/rescan", Common::bytesOfText("1"));
    return false;
}

} // namespace Core::SysMod
