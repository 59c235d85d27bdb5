#include "os/ioctl/linux_records.h"
#include "sim/drivers/ioctl_call.h"

#include <cerrno>

namespace Sim {
namespace {

constexpr int kStatusInvalidField = 0x02;
constexpr int kStatusInternalError = 0x06;
constexpr std::uint8_t kOpcodeSendsData = 0x01;

} // namespace

IoctlResult nvmeIoctl(const IoctlCall& call, Adapter& adapter)
{
    if (adapter.devices.empty())
        return IoctlResult::failure(ENODEV);
    const Unit unit{.adapter = &adapter, .device = &adapter.devices.front()};
    if (call.request == SG_IO && unit.device->scsiTranslation)
        return scsiGenericIoctl(call, unit);
    if (call.request != Core::SysMod::kNvmeAdminRequest)
        return IoctlResult::failure(ENOTTY);

    const auto& command = call.record<nvme_admin_cmd>();
    const Transfer transfer(command.opcode & kOpcodeSendsData ? Direction::Out : Direction::In,
                            {reinterpret_cast<std::uint8_t*>(command.addr), command.addr ? command.data_len : 0});
    call.bus.allowTime(command.timeout_ms);
    const Outcome outcome = call.bus.nvme(unit, command.opcode, command.nsid, command.cdw10, transfer).outcome;
    if (outcome.isOk() || outcome.error != 0)
        return resultOf(outcome);
    // The driver aborts a command that outlives its timeout and tells the caller it was interrupted.
    if (outcome.hostStatus == kHostTimedOut)
        return IoctlResult::failure(EINTR);
    return {outcome.verdict == Verdict::Rejected ? kStatusInvalidField : kStatusInternalError};
}

} // namespace Sim
