#include "os/senders.h"

#include "os/ioctl/linux_records.h"
#include "os/transport/aacraid.h"
#include "os/transport/ata_passthrough.h"
#include "os/transport/bmic_cdb.h"
#include "os/transport/command_trace.h"
#include "os/transport/csmi.h"
#include "os/transport/logical_blocks.h"
#include "os/transport/scsi_dispatch.h"
#include "os/transport/zciss.h"

#include "core/process_state.h"

#include <utility>

namespace Core::SysMod {
namespace {

/// A device whose node stays open for one command.
struct OpenDevice {
    explicit OpenDevice(const DeviceDescriptor& descriptor) : fields(splitDescriptor(descriptor)), node(fields) {}

    const DescriptorFields fields;
    const NodeHandle node;
};

bool sendBMICCdb(const OpenDevice& controller, SCSIRequest& carrier)
{
    switch (const Route route = controller.fields.route()) {
    case Route::Ciss:
        return zcissPassthrough(controller.node, kControllerLun, carrier);
    case Route::BmicOverCsmi:
        return csmiSspPassthrough(controller.node, CsmiAddress{}, carrier);
    default:
        return sendCdb(controller.node, route, controller.fields.address, controller.fields.address, carrier);
    }
}

struct Holds {
    SendHold* innermost = nullptr;
};

} // namespace

SendHold::SendHold() : m_outer(std::exchange(processState<Holds>().innermost, this)) {}

SendHold::~SendHold()
{
    processState<Holds>().innermost = m_outer;
    if (m_outer && m_heldBack)
        m_outer->m_heldBack = true;
}

bool isSendHeld()
{
    return processState<Holds>().innermost != nullptr;
}

/// True, once it has noted the command, where a hold is alive.
bool holdsBack()
{
    SendHold* hold = processState<Holds>().innermost;
    if (hold)
        hold->m_heldBack = true;
    return hold != nullptr;
}

bool sendBMICCommand(const DeviceDescriptor& controller, BMICRequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(controller);
    traceBmicRequest(request);

    const std::size_t count = request.blockCount != 0 ? request.blockCount : request.buffer.size();
    const BmicCdb cdb = makeBmicCdb(request.direction, request.opcode, request.index, request.parameter, count);
    SCSIRequest carrier{.direction = request.direction,
                        .timeout = request.timeout,
                        .cdb = std::span(cdb).first(kBmicCdbLength),
                        .buffer = request.buffer,
                        .sense = request.sense};
    const bool delivered = sendBMICCdb(open, carrier);

    request.lowLevelStatus = carrier.lowLevelStatus;
    request.commandStatus = carrier.commandStatus;
    request.scsiStatus = carrier.scsiStatus;
    traceBmicResult(request, delivered);
    return delivered;
}

bool sendSCSICommand(const DeviceDescriptor& device, SCSIRequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(device);
    return sendSCSIRequest(open.node, open.fields, request);
}

bool sendSMPCommand(const DeviceDescriptor& device, SMPRequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(device);
    request.lowLevelStatus = open.node.lastError();
    if (!open.node.isOpen() || open.fields.route() != Route::Aacraid)
        return false;

    const bool isController = open.fields.deviceKind == DeviceKind::kArrayController;
    const ScsiAddress controller = parseScsiAddress(isController ? open.fields.address : open.fields.attachedAddress);
    return sendAacCsmiSmp(open.node, controller, request);
}

bool sendATACommand(const DeviceDescriptor& drive, ATARequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(drive);
    return sendATARequest(open.node, open.fields, request);
}

bool sendLogicalIO(const DeviceDescriptor& logicalDrive, LogicalIORequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(logicalDrive);
    return transferLogicalBlocks(open.node, open.fields, request);
}

bool sendCSMICommand(const DeviceDescriptor& drive, bool pause)
{
    if (holdsBack())
        return false;
    const OpenDevice open(drive);
    const std::string& address = open.fields.address;
    if (addressForm(address) != AddressForm::Csmi || addressBody(address).find(':') == std::string_view::npos)
        return false;
    return csmiPauseResume(open.node, parseCsmiAddress(address), pause);
}

bool sendNVMeCommand(const DeviceDescriptor& device, NVMeRequest& request)
{
    if (holdsBack())
        return false;
    const OpenDevice open(device);
    if (!open.node.isOpen())
        return false;

    // Here the ioctl's own value matters: it is the NVMe status.
    const Platform::Result<int> status = Platform::current().ioctl(open.node.fd(), kNvmeAdminRequest, &request.command);
    return status && status.value == 0;
}

bool rescanDevice(const DeviceDescriptor& device)
{
    if (holdsBack())
        return false;
    const OpenDevice open(device);
    return open.node.requestRescan(open.fields.route());
}

} // namespace Core::SysMod
