#include "sim/devices/inquiry.h"

namespace Sim {
namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kVersionSpc4 = 0x06;

Outcome standardInquiry(ScsiRequest& request)
{
    const Identity identity = identityOf(request.unit);
    Bytes data(96);
    data[0] = peripheralTypeOf(request.target);
    data[2] = kVersionSpc4;
    data[3] = 2; // The response data format.
    data[4] = static_cast<std::uint8_t>(data.size() - 5);
    putText(data, 8, 8, identity.vendor);
    putText(data, 16, 16, identity.product);
    putText(data, 32, 4, identity.firmware);
    return request.answer(data);
}

Outcome supportedVpdPages(ScsiRequest& request)
{
    return answerVpdPage(request, supportedPages(request, 256));
}

Outcome unitSerialNumber(ScsiRequest& request)
{
    return answerVpdPage(request, bytesOfText(identityOf(request.unit).serial));
}

Outcome deviceIdentification(ScsiRequest& request)
{
    constexpr std::uint8_t kBinary = 0x01;
    constexpr std::uint8_t kVendorSpecific = 0x00;
    constexpr std::uint8_t kNaaOfLogicalUnit = 0x03;

    const Unit& unit = request.unit;
    const SasAddress address = unit.device ? unit.device->sasAddress : unit.adapter->sasAddress();
    const ByteView name = unit.volume ? ByteView(unit.volume->identifier) : ByteView(address);
    Bytes designator{kBinary, kNaaOfLogicalUnit, 0, static_cast<std::uint8_t>(name.size())};
    designator.resize(4 + name.size());
    putBytes(designator, 4, name);

    // A volume has a second designator, the maker's own. Hosts take a page without it for that of some other device.
    if (unit.volume)
        designator.insert(designator.end(), {kBinary, kVendorSpecific, 0, 4, 0, 0, 0, 0});
    return answerVpdPage(request, designator);
}

Outcome blockDeviceCharacteristics(ScsiRequest& request)
{
    Bytes body(60);
    putBig(body, 0, 2, request.unit.device->rotationRate());
    return answerVpdPage(request, body);
}

const ScsiCommands kCommands{
    {kInquiry, Direction::In, standardInquiry, 0, cdbByteIs<1, 0, 1>},
    {kInquiry, Direction::In, supportedVpdPages, 0, vpdPageIs<0x00>},
    {kInquiry, Direction::In, unitSerialNumber, 0, vpdPageIs<0x80>},
    {kInquiry, Direction::In, deviceIdentification, 0, vpdPageIs<0x83>},
    {kInquiry, Direction::In, blockDeviceCharacteristics, 0, vpdPageIs<0xB1>, kDisk},
};

} // namespace

Identity identityOf(const Unit& unit)
{
    if (const Device* device = unit.device)
        return {device->isSata() ? "ATA" : device->vendor, device->model, device->firmware, device->serial};
    return {"VX", unit.volume ? "LOGICAL VOLUME" : unit.controller->model, unit.adapter->firmware,
            unit.adapter->serial};
}

} // namespace Sim
