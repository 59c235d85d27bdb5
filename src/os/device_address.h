#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The forms of the `address` and `attachedAddress` of a descriptor:
///
///     CISS:0000000000000100      a LUN address; all zeros for the controller itself
///     CISS:                      a device that is known only by its number, and so takes no SCSI command
///     BMIC:5                     a logical drive, by its number
///     CSMI:3:5000C50012345678    a phy of the adapter and a SAS address
///     SCSI:2:0:1                 bus, target and lun of the virtual device of an aacraid controller
namespace Core::SysMod {

using LunAddress = std::array<std::uint8_t, 8>;
using SasAddress = std::array<std::uint8_t, 8>;

inline constexpr LunAddress kControllerLun{};

struct CsmiAddress {
    std::uint8_t phy = 0;
    SasAddress sasAddress{};
};

struct ScsiAddress {
    std::uint8_t bus = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
};

enum class AddressForm { None, Ciss, Bmic, Csmi, Scsi };

/// Goes by the four letters alone.
AddressForm addressForm(std::string_view address);

/// What follows the letters and their colon.
std::string_view addressBody(std::string_view address);

std::string makeCissAddress(const LunAddress& lun);
std::string makeUnaddressedCissAddress();
std::string makeBmicAddress(std::uint16_t logicalDriveNumber);
std::string makeCsmiAddress(const CsmiAddress& address);
std::string makeScsiAddress(unsigned bus, unsigned target, unsigned lun);

// The parsers leave it to the caller to test the form. Whatever the text lacks is 0.

/// Of a "CISS:" or "BMIC:" address.
LunAddress parseLunAddress(std::string_view address);
CsmiAddress parseCsmiAddress(std::string_view address);
ScsiAddress parseScsiAddress(std::string_view address);

} // namespace Core::SysMod
