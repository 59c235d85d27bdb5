#pragma once

#include "os/device_address.h"
#include "os/ioctl/csmi_records.h"
#include "os/requests.h"
#include "os/transport/node_handle.h"

#include <optional>

/// Requests to the CSMI adapter whose controller number the node carries.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

struct [[nodiscard]] CsmiOutcome {
    Platform::Error lastError = 0;
    std::uint32_t returnCode = 0;

    bool delivered() const { return lastError == 0; }
    bool succeeded() const { return delivered() && returnCode == 0; }
};

/// `buffer` begins with a Csmi::Header, which is filled here but for its direction.
CsmiOutcome csmiIoctl(const NodeHandle& node, std::uint32_t request, std::span<std::uint8_t> buffer);

// Nothing when the request was not delivered.

std::optional<Csmi::DriverInfoBuffer> csmiGetDriverInfo(const NodeHandle& node);
std::optional<Csmi::ControllerConfigBuffer> csmiGetControllerConfig(const NodeHandle& node);
std::optional<Csmi::ControllerStatusBuffer> csmiGetControllerStatus(const NodeHandle& node);

/// True when the adapter passed the command on. Shortens the request's buffer to the bytes transferred.
[[nodiscard]] bool csmiSspPassthrough(const NodeHandle& node, const CsmiAddress& target, SCSIRequest& request);

/// True when the adapter did as asked.
[[nodiscard]] bool csmiPauseResume(const NodeHandle& node, const CsmiAddress& target, bool pause);

} // namespace Core::SysMod
