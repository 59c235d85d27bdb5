#include "os/device_address.h"

#include "common/byte_view.h"
#include "common/format.h"
#include "common/hex.h"
#include "common/numbers.h"
#include "common/text.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

constexpr std::size_t kPrefixLength = 5;
constexpr std::uint8_t kLogicalVolumeMode = 0x40; // In byte 3 of a LUN address.

constexpr std::pair<std::string_view, AddressForm> kForms[] = {
    {"CISS", AddressForm::Ciss},
    {"BMIC", AddressForm::Bmic},
    {"CSMI", AddressForm::Csmi},
    {"SCSI", AddressForm::Scsi},
};

} // namespace

AddressForm addressForm(std::string_view address)
{
    for (const auto& [letters, form] : kForms) {
        if (address.starts_with(letters))
            return form;
    }
    return AddressForm::None;
}

std::string_view addressBody(std::string_view address)
{
    return address.substr(std::min(kPrefixLength, address.size()));
}

std::string makeCissAddress(const LunAddress& lun)
{
    return makeUnaddressedCissAddress() + bytesToHex(lun);
}

std::string makeUnaddressedCissAddress()
{
    return "CISS:";
}

std::string makeBmicAddress(std::uint16_t logicalDriveNumber)
{
    return "BMIC:" + std::to_string(logicalDriveNumber);
}

std::string makeCsmiAddress(const CsmiAddress& address)
{
    return "CSMI:" + std::to_string(address.phy) + ":" + bytesToHex(address.sasAddress);
}

std::string makeScsiAddress(unsigned bus, unsigned target, unsigned lun)
{
    return Common::format("SCSI:%u:%u:%u", bus, target, lun);
}

LunAddress parseLunAddress(std::string_view address)
{
    LunAddress lun{};
    if (addressForm(address) == AddressForm::Bmic) {
        Common::storeLittleEndian(lun, 0, 2, Common::toNumber<std::uint16_t>(addressBody(address)));
        lun[3] = kLogicalVolumeMode;
    } else {
        HexStringToBuffer(addressBody(address), lun);
    }
    return lun;
}

CsmiAddress parseCsmiAddress(std::string_view address)
{
    const std::string_view body = addressBody(address);
    const std::size_t colon = body.find(':');
    if (colon == std::string_view::npos)
        return {};

    CsmiAddress parsed{.phy = Common::toNumber<std::uint8_t>(body.substr(0, colon))};
    HexStringToBuffer(body.substr(colon + 1), parsed.sasAddress);
    return parsed;
}

ScsiAddress parseScsiAddress(std::string_view address)
{
    // Bus and target count only with the colon that ends them.
    const std::vector<std::string> parts = Common::split(addressBody(address), ":");
    ScsiAddress parsed;
    if (parts.size() > 1)
        parsed.bus = Common::toNumber<std::uint8_t>(parts[0]);
    if (parts.size() > 2) {
        parsed.target = Common::toNumber<std::uint8_t>(parts[1]);
        parsed.lun = Common::toNumber<std::uint8_t>(parts[2]);
    }
    return parsed;
}

} // namespace Core::SysMod
