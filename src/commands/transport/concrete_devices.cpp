#include "commands/ata/ata_command.h"
#include "commands/bmic/bmic_command.h"
#include "commands/command_mod.h"
#include "commands/logical_io_command.h"
#include "commands/nvme_commands.h"
#include "commands/scsi/scsi_command.h"
#include "commands/smp_command.h"
#include "commands/transport/csmi_device.h"
#include "common/debug_log.h"
#include "common/format.h"
#include "common/timing.h"
#include "os/cache/command_cache.h"
#include "os/senders.h"

#include <optional>

namespace {

constexpr int kBmicTimingMask = 16;
constexpr int kTimingMask = Common::DebugLog::kDefaultMask;

/// When profiling is on, logs how much processor time its own lifetime took. Otherwise it leaves the clock alone:
/// reading the processor time of the process is a system call, and this is on the road of every command.
class SendTimer {
public:
    SendTimer(int mask, const char* what, std::optional<std::uint8_t> code = {})
        : m_mask(mask), m_what(what), m_code(code)
    {
        if (Interface::CommandMod::isProfilingEnabled())
            m_stopwatch.emplace();
    }

    ~SendTimer()
    {
        if (!m_stopwatch)
            return;
        const std::string code = m_code ? Common::format(" 0x%02X", *m_code) : "";
        Common::DebugLog::print(m_mask, "%s%s took %Lf seconds", m_what, code.c_str(), m_stopwatch->elapsedSeconds());
    }

private:
    int m_mask;
    const char* m_what;
    std::optional<std::uint8_t> m_code;
    std::optional<Common::Stopwatch> m_stopwatch;
};

} // namespace

ConcreteBMICDevice::ConcreteBMICDevice(std::string descriptor, std::uint16_t maxLogicalDrives,
                                       std::uint16_t maxPhysicalDrives)
    : AddressedTransport(std::move(descriptor)), m_maxLogicalDrives(maxLogicalDrives),
      m_maxPhysicalDrives(maxPhysicalDrives)
{}

bool ConcreteBMICDevice::sendBMICCommand(BmicCommand& command)
{
    auto& request = command.getRequest();
    const SendTimer timer(kBmicTimingMask, "BMIC Opcode", request.opcode);
    return cachedSendBMIC(getDescriptor(), request, command.getCacheBypass(), command.getNoCacheUpdate()) &&
           request.scsiStatus == SCSIStatus::kGood;
}

std::uint32_t ConcreteBMICDevice::getBufferSize(std::uint8_t opcode) const
{
    const auto found = m_bufferSizes.find(opcode);
    return found == m_bufferSizes.end() ? 0 : found->second;
}

void ConcreteBMICDevice::setBufferSize(std::uint8_t opcode, std::uint32_t size)
{
    m_bufferSizes[opcode] = size;
}

bool ConcreteBMICDevice::isBufferSizeProbed(std::uint8_t opcode) const
{
    return m_probedOpcodes[opcode];
}

void ConcreteBMICDevice::markBufferSizeProbed(std::uint8_t opcode)
{
    m_probedOpcodes.set(opcode);
}

void ConcreteBMICDevice::forgetBufferSizes()
{
    m_bufferSizes.clear();
    m_probedOpcodes.reset();
}

bool ConcreteSCSIDevice::sendSCSICommand(ScsiCommand& command)
{
    auto& request = command.getRequest();
    const SendTimer timer(kTimingMask, "SCSI Command", Common::ByteView(request.cdb)[0]);
    return cachedSendSCSI(getDescriptor(), request, command.getCacheBypass(), command.getNoCacheUpdate()) &&
           request.scsiStatus == SCSIStatus::kGood;
}

bool ConcreteSCSIDevice::sendSMPCommand(SMPCommand& command)
{
    const SendTimer timer(kTimingMask, "SMP Command", command.getRequest().function);
    return Core::SysMod::sendSMPCommand(getDescriptor(), command.getRequest());
}

bool ConcreteSCSIDevice::rescan()
{
    return Core::SysMod::rescanDevice(getDescriptor());
}

bool ConcreteSCSIDevice::isExpander() const
{
    return Core::SysMod::isExpander(getDescriptor());
}

bool ConcreteATADevice::sendATACommand(ATACommand& command)
{
    const SendTimer timer(kTimingMask, "ATA Command");
    return Core::SysMod::sendATACommand(getDescriptor(), command.getRequest());
}

bool ConcreteNVMEDevice::sendNVMeCommand(NVMECommand& command)
{
    const SendTimer timer(kTimingMask, "NVME Command");
    return Core::SysMod::sendNVMeCommand(getDescriptor(), command.getRequest());
}

bool ConcreteCSMIDevice::sendCSMICommand(bool pause)
{
    const SendTimer timer(kTimingMask, "CSMI Command");
    return Core::SysMod::sendCSMICommand(getDescriptor(), pause);
}

bool ConcreteLogicalIODevice::sendLogicalIO(LogicalIOCommand& command)
{
    auto& request = command.getRequest();
    const SendTimer timer(kTimingMask, "Logical IO Command");
    return Core::SysMod::sendLogicalIO(getDescriptor(), request) && request.lowLevelStatus == 0;
}
