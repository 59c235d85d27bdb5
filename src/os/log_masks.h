#pragma once

/// The categories in which this layer writes to the debug log.
namespace Core::SysMod::LogMask {

inline constexpr int kDiscovery = 0x8;
inline constexpr int kBmic = 0x10;
inline constexpr int kScsi = 0x20;
inline constexpr int kCsmi = 0x40;
inline constexpr int kCsmiPayload = 0x2000;
inline constexpr int kNodeFailure = 0x10F0; ///< Concerns every protocol.

} // namespace Core::SysMod::LogMask
