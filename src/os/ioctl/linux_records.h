#pragma once

#include "os/ioctl/request_number.h"

#include <cstdint>

#include <linux/bsg.h>
#include <linux/hdreg.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

/// The generic requests of Linux, whose records the system headers declare: SG_IO (sg_io_hdr, or sg_io_v4 on a bsg
/// node), HDIO_GETGEO (hd_geometry), HDIO_GET_IDENTITY (512 bytes) and the NVMe admin command (nvme_admin_cmd).
namespace Core::SysMod {

inline constexpr std::uint32_t kNvmeAdminRequest = 0xC0484E41;
static_assert(sizeof(nvme_admin_cmd) == recordSizeOf(kNvmeAdminRequest));

inline constexpr int kSgVersion3Id = 'S';
inline constexpr int kSgVersion4Guard = 'Q';

} // namespace Core::SysMod
