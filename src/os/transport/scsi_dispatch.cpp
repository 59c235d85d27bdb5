#include "os/transport/scsi_dispatch.h"

#include "common/debug_log.h"
#include "os/log_masks.h"
#include "os/transport/aacraid.h"
#include "os/transport/command_trace.h"
#include "os/transport/csmi.h"
#include "os/transport/sg_io.h"
#include "os/transport/zciss.h"

namespace Core::SysMod {
namespace {

bool refuseAddress(SCSIRequest& request, std::string_view message)
{
    Common::DebugLog::write(LogMask::kScsi, message);
    request.commandStatus = kInvalidAddressStatus;
    return false;
}

bool sendToLun(const NodeHandle& node, std::string_view address, SCSIRequest& request)
{
    // Read as zeros, an empty address would hand the command to the controller itself.
    if (addressBody(address).empty())
        return refuseAddress(request, "Invalid or empty CISS address. Command failed.");

    const LunAddress lun = parseLunAddress(address);
    const bool isMessage = request.direction == Direction::MessageIn || request.direction == Direction::MessageOut;
    return isMessage ? zcissMessage(node, lun, request) : zcissPassthrough(node, lun, request);
}

bool sendToSasAddress(const NodeHandle& node, std::string_view address, SCSIRequest& request)
{
    const std::size_t endOfPhy = addressBody(address).find(':');
    if (address == "CSMI" || endOfPhy == 0)
        return refuseAddress(request, "Invalid or empty CSMI address. Command failed.");
    if (endOfPhy == std::string_view::npos)
        return false;

    request.commandStatus = 0;
    return csmiSspPassthrough(node, parseCsmiAddress(address), request);
}

bool dispatch(const NodeHandle& node, const DescriptorFields& device, SCSIRequest& request)
{
    if (const Route route = device.route(); route == Route::ScsiGeneric || route == Route::Aacraid) {
        request.commandStatus = 0;
        return sendCdb(node, route, device.address, device.attachedAddress, request);
    }

    switch (addressForm(device.address)) {
    case AddressForm::Ciss:
    case AddressForm::Bmic:
        return sendToLun(node, device.address, request);
    case AddressForm::Csmi:
        return sendToSasAddress(node, device.address, request);
    default:
        return false;
    }
}

} // namespace

bool sendCdb(const NodeHandle& node, Route route, std::string_view address, std::string_view controllerAddress,
             SCSIRequest& request)
{
    request.lowLevelStatus = node.lastError();
    if (!node.isOpen())
        return false;

    const AddressForm form = addressForm(address);
    switch (route) {
    case Route::Ciss:
        return form == AddressForm::Ciss && zcissPassthrough(node, parseLunAddress(address), request);
    case Route::Aacraid:
        if (form == AddressForm::Scsi)
            return sendAacRawSrb(node, parseScsiAddress(address), request);
        return form == AddressForm::Ciss &&
               sendAacCsmiSsp(node, parseScsiAddress(controllerAddress), parseLunAddress(address), request);
    default:
        return sendScsiGeneric(node, request);
    }
}

bool sendSCSIRequest(const NodeHandle& node, const DescriptorFields& device, SCSIRequest& request)
{
    traceScsiRequest(request);
    const bool delivered = dispatch(node, device, request);
    traceScsiResult(request, delivered);
    return delivered;
}

} // namespace Core::SysMod
