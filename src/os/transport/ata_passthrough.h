#pragma once

#include "os/requests.h"
#include "os/transport/node_handle.h"

/// ATA commands travel as SCSI ATA PASS-THROUGH(16); the drive's registers come back in the sense data.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// See sendATACommand.
[[nodiscard]] bool sendATARequest(const NodeHandle& node, const DescriptorFields& drive, ATARequest& request);

std::array<std::uint8_t, 16> buildAtaPassThrough16(const ATARequest& request);

/// Whether the sense data tell of a command that the drive carried out without an error.
bool ataStatusOk(std::span<const std::uint8_t> sense);

} // namespace Core::SysMod
