#pragma once

#include "common/byte_view.h"
#include "os/transport/node_handle.h"

/// The short questions that discovery puts to the device of a node.
namespace Core::SysMod {

inline constexpr std::uint32_t kProbeTimeoutSeconds = 1;

/// Sends a data-in command through SG_IO. What the device did not fill, or refused to, is zero.
Platform::Result<Common::Bytes> probeNode(const NodeHandle& node, std::span<const std::uint8_t> cdb, std::size_t size);

inline constexpr std::uint8_t kSupportedPagesPage = 0x00;
inline constexpr std::uint8_t kSerialNumberPage = 0x80;

/// A page of vital product data without its header, cut to 92 bytes.
Platform::Result<Common::Bytes> readProductDataPage(const NodeHandle& node, std::uint8_t page);

/// Trimmed. A page of up to four bytes counts as empty.
Platform::Result<std::string> readSerialNumber(const NodeHandle& node);

} // namespace Core::SysMod
