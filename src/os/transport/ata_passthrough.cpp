#include "os/transport/ata_passthrough.h"

#include "common/byte_view.h"
#include "os/device_address.h"
#include "os/transport/scsi_dispatch.h"
#include "os/transport/sg_io.h"

using Common::ByteView;

namespace Core::SysMod {
namespace {

constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kSenseLength = 64;

// Byte 1 of the CDB: the protocol, with 48-bit registers.
constexpr std::uint8_t kNonData = 0x07;
constexpr std::uint8_t kPioDataIn = 0x09;
constexpr std::uint8_t kPioDataOut = 0x0B;

// Byte 2
constexpr std::uint8_t kAlwaysReturnRegisters = 0x20;
constexpr std::uint8_t kFromDevice = 0x08;
constexpr std::uint8_t kBlocksInCountRegister = 0x06;

constexpr std::uint8_t kScsiCheckCondition = 0x02;
constexpr std::uint8_t kStatusError = 0x01;
constexpr std::uint8_t kSenseKeyRecoveredError = 1;
constexpr std::size_t kAdditionalLengthOffset = 7;

bool isFixedFormat(ByteView sense)
{
    return sense[0] == 0x70 || sense[0] == 0x71;
}

bool hasStatusReturnDescriptor(ByteView sense)
{
    const bool isDescriptorFormat = sense[0] == 0x72 || sense[0] == 0x73;
    return isDescriptorFormat && sense[kAdditionalLengthOffset] != 0 && sense[8] == 0x09 && sense[9] == 0x0C;
}

ATAResultRegisters resultRegisters(ByteView sense)
{
    static_assert(sizeof(ATAResultRegisters) == 11);
    if (hasStatusReturnDescriptor(sense))
        return sense.read<ATAResultRegisters>(11);
    if (!isFixedFormat(sense))
        return {};

    ATAResultRegisters registers{.error = sense[3], .count = sense[6], .device = sense[5], .status = sense[4]};
    if (sense[kAdditionalLengthOffset] > 3) {
        registers.lbaHighUpper = sense[8];
        registers.lbaLow = sense[9];
        registers.lbaMid = sense[10];
        registers.lbaHigh = sense[11];
    }
    return registers;
}

std::uint8_t protocolOf(Direction direction)
{
    if (writesData(direction))
        return kPioDataOut;
    return readsData(direction) ? kPioDataIn : kNonData;
}

SCSIRequest makeCarrier(const ATARequest& request, std::span<const std::uint8_t> cdb, std::span<std::uint8_t> sense)
{
    return {.direction = request.direction,
            .timeout = request.timeout,
            .cdb = cdb,
            .buffer = request.buffer,
            .sense = sense};
}

bool sendThroughAdapter(const NodeHandle& node, const DescriptorFields& drive, ATARequest& request)
{
    const auto cdb = buildAtaPassThrough16(request);
    std::array<std::uint8_t, kSenseLength> sense{};
    SCSIRequest carrier = makeCarrier(request, cdb, sense);
    const bool delivered = sendSCSIRequest(node, drive, carrier);

    request.scsiStatus = carrier.scsiStatus;
    request.lowLevelStatus = carrier.lowLevelStatus;
    request.senseResponseCode = sense[0];
    request.resultRegisters = resultRegisters(sense);
    Common::storeBytes(request.sense, 0, sense);

    // We ask for the registers, so a drive that did the work answers CHECK CONDITION, never GOOD. Any other status,
    // such as BUSY, says that the command never ran, and comes with no sense to look at.
    return delivered && carrier.scsiStatus == kScsiCheckCondition && ataStatusOk(sense);
}

bool sendToBlockDevice(const NodeHandle& node, ATARequest& request)
{
    const auto cdb = buildAtaPassThrough16(request);
    std::array<std::uint8_t, kSenseLength> sense{};
    SCSIRequest carrier = makeCarrier(request, cdb, sense);
    const bool delivered = sendScsiGeneric(node, carrier);
    request.scsiStatus = carrier.scsiStatus;
    request.lowLevelStatus = carrier.lowLevelStatus;
    Common::storeBytes(request.sense, 0, sense);

    // Here GOOD will do, as not every kernel reports the registers. Any other status must come with clean ones.
    return delivered && (carrier.scsiStatus == 0 || (sense[0] != 0 && ataStatusOk(sense)));
}

} // namespace

bool sendATARequest(const NodeHandle& node, const DescriptorFields& drive, ATARequest& request)
{
    if (!drive.address.empty()) {
        const AddressForm form = addressForm(drive.address);
        return (form == AddressForm::Ciss || form == AddressForm::Csmi) && sendThroughAdapter(node, drive, request);
    }
    if (drive.busType == BusType::kScsi || drive.busType == BusType::kScsiPassthrough)
        return sendToBlockDevice(node, request);

    request.scsiStatus = 0;
    request.lowLevelStatus = node.lastError();
    return false;
}

std::array<std::uint8_t, 16> buildAtaPassThrough16(const ATARequest& request)
{
    const ATATaskfile& upper = request.previousRegisters;
    const ATATaskfile& lower = request.currentRegisters;
    const std::size_t blocks = request.buffer.size() / kBlockSize;
    const std::uint8_t flags =
        kAlwaysReturnRegisters | kBlocksInCountRegister | (request.direction == Direction::In ? kFromDevice : 0);
    const std::uint8_t upperCount = upper.count ? upper.count : static_cast<std::uint8_t>(blocks >> 8);
    const std::uint8_t lowerCount = lower.count ? lower.count : static_cast<std::uint8_t>(blocks);

    // clang-format off
    return {kAtaPassThrough16, protocolOf(request.direction), flags,
            upper.features, lower.features,
            upperCount, lowerCount,
            upper.lbaLow, lower.lbaLow,
            upper.lbaMid, lower.lbaMid,
            upper.lbaHigh, lower.lbaHigh,
            lower.device, lower.command, 0};
    // clang-format on
}

bool ataStatusOk(std::span<const std::uint8_t> senseData)
{
    const ByteView sense(senseData);
    const bool noError = (resultRegisters(sense).status & kStatusError) == 0;
    if (hasStatusReturnDescriptor(sense))
        return noError;

    // With a graver sense key the command was turned down on its way, and the bytes hold no registers.
    if (isFixedFormat(sense))
        return noError && (sense[2] & 0x0F) <= kSenseKeyRecoveredError;
    return !sense.empty() && sense[0] == 0;
}

} // namespace Core::SysMod
