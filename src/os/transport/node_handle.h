#pragma once

#include "os/device_descriptor.h"
#include "platform/platform.h"

#include <cstdint>
#include <span>
#include <string>

namespace Core::SysMod {

/// In a node path, what separates the control node that CSMI adapters share from the number of one of them.
inline constexpr std::string_view kCsmiControllerMarker = ":CSMIDEVID:";

/// A device node, open for one command or probe. If it did not open, every request fails with the error of the open.
class NodeHandle {
public:
    explicit NodeHandle(const DescriptorFields& device, Platform::NodeAccess access = Platform::NodeAccess::ReadWrite);
    explicit NodeHandle(std::string nodePath, Platform::NodeAccess access = Platform::NodeAccess::ReadWrite);
    NodeHandle(const NodeHandle&) = delete;
    NodeHandle& operator=(const NodeHandle&) = delete;
    ~NodeHandle();

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    /// The error number of a failed open, else 0.
    Platform::Error lastError() const { return m_lastError; }

    /// A node of the block layer's SCSI generic driver, which takes version 4 of SG_IO.
    bool isBsg() const { return m_isBsg; }

    /// -1 when the path carries none.
    std::int32_t csmiControllerNumber() const { return m_csmiControllerNumber; }

    [[nodiscard]] Platform::Error doIoctl(std::uint32_t request, void* argument = nullptr) const;

    /// For a record with a four-byte data address at `addressOffset`.
    [[nodiscard]] Platform::Error doIoctl(std::uint32_t request, void* record, std::size_t addressOffset,
                                          std::span<std::uint8_t> data) const;

    /// True only when a CISS driver has confirmed it.
    bool requestRescan(Route route) const;

private:
    int m_fd = -1;
    Platform::Error m_lastError = 0;
    bool m_isBsg = false;
    std::int32_t m_csmiControllerNumber = -1;
    std::string m_hostDirectory;
};

} // namespace Core::SysMod
