#pragma once

/// The kernel drivers that discovery treats in a way of their own.
namespace Core::SysMod::Driver {

inline constexpr char kZciss[] = "zciss"; ///< A block driver: its volumes are not SCSI disks.
inline constexpr char kAacraid[] = "aacraid";
inline constexpr char kNvme[] = "nvme";
inline constexpr char kCsmi[] = "mpt2sas";
inline constexpr char kVirtualController[] = "vxvr"; ///< Its controller is a SCSI host without a PCI device.

} // namespace Core::SysMod::Driver
