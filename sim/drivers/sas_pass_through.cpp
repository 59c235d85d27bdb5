#include "sim/drivers/sas_pass_through.h"

#include <algorithm>

namespace Sim {
namespace {

namespace Csmi = Core::SysMod::Csmi;

constexpr std::uint8_t kNoDestination = 3;
constexpr std::uint8_t kSmpResponseFrame = 0x41;
constexpr std::uint8_t kUnknownSmpFunction = 0x01;

Direction directionOf(const Csmi::SspBody& body)
{
    if (body.flags & Csmi::kSspWrite)
        return Direction::Out;
    return body.flags & Csmi::kSspRead ? Direction::In : Direction::None;
}

} // namespace

Outcome passThroughSsp(CommandBus& bus, Adapter& adapter, const std::optional<Unit>& unit, Csmi::SspBody& body,
                       ByteSpan data)
{
    const ByteView cdb = ByteView(body.cdb).first(std::min<std::size_t>(body.cdbLength, body.cdb.size()));
    const Transfer transfer(directionOf(body), data);
    const auto [outcome, transferred] =
        unit ? bus.scsi(*unit, cdb, transfer) : bus.scsiToNobody(adapter, cdb, transfer);

    body.scsiStatus = outcome.scsiStatus;
    body.bytesTransferred = static_cast<std::uint32_t>(transferred);
    body.dataPresent = outcome.sense.empty() ? 0 : Csmi::kSenseDataPresent;
    putBig(body.responseLength, 0, 2, outcome.reportedSenseLength(body.response.size()));
    putBytes(body.response, 0, outcome.sense);
    return outcome;
}

Outcome passThroughSmp(CommandBus& bus, Adapter& adapter, Csmi::SmpBody& body)
{
    Device* expander = adapter.findDevice(body.destination);
    if (!expander || expander->kind != DeviceKind::Expander) {
        body.connectionStatus = kNoDestination;
        return rejected("no expander has this address", kNoSuchUnit);
    }

    Bytes response(sizeof body.response);
    const auto [outcome, transferred] = bus.smp(adapter, *expander, bytesOfRecord(body.request), response);
    body.response = recordFrom<Csmi::SmpFrame>(response);
    body.responseBytes = static_cast<std::uint32_t>(transferred);
    if (outcome.verdict != Verdict::Rejected)
        return outcome;

    // An expander refuses inside its response frame.
    body.response = {kSmpResponseFrame, body.request.function, kUnknownSmpFunction};
    body.responseBytes = offsetof(Csmi::SmpFrame, bytes);
    Outcome request = good();
    request.returnCode = outcome.returnCode;
    return request;
}

} // namespace Sim
