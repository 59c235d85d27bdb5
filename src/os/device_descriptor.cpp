#include "os/device_descriptor.h"

#include "common/hex.h"
#include "common/numbers.h"
#include "common/text.h"
#include "os/device_address.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

constexpr std::string_view kSeparator = "\r\n";

using Fields = DescriptorFields;
constexpr std::string Fields::*kFieldOrder[] = {
    &Fields::pciId,           &Fields::pciSubsystemId, &Fields::pciClass,      &Fields::sysfsPath,
    &Fields::nodePath,        &Fields::slot,           &Fields::serialNumber,  &Fields::firmwareVersion,
    &Fields::biosVersion,     &Fields::state,          &Fields::reserved,      &Fields::driverName,
    &Fields::driverModule,    &Fields::driverVersion,  &Fields::fendrelStatus, &Fields::pciLocation,
    &Fields::osName,          &Fields::description,    &Fields::uniqueId,      &Fields::deviceNumber,
    &Fields::transport,       &Fields::address,        &Fields::busType,       &Fields::deviceKind,
    &Fields::attachedAddress, &Fields::model,          &Fields::inUse,
};
static_assert(std::size(kFieldOrder) == 27 && sizeof(Fields) == 27 * sizeof(std::string));

constexpr std::pair<std::string_view, std::uint16_t> kDeviceTypes[] = {
    {DeviceKind::kSep, DeviceType::kSep},
    {DeviceKind::kExpander, DeviceType::kExpander},
    {DeviceKind::kPhysicalDrive, DeviceType::kPhysicalDrive},
    {DeviceKind::kTapeDrive, DeviceType::kTapeDrive},
};

std::uint8_t phyOf(std::string_view address)
{
    return addressForm(address) == AddressForm::Csmi ? parseCsmiAddress(address).phy : 0;
}

std::string sasDigitsOf(std::string_view address)
{
    const std::string_view body = addressBody(address);
    const std::size_t colon = body.find(':');
    if (addressForm(address) != AddressForm::Csmi || colon == std::string_view::npos)
        return {};
    return std::string(body.substr(colon + 1));
}

/// One field as splitDescriptor would fill it, without taking the others apart.
std::string_view fieldOf(std::string_view descriptor, std::string Fields::*field)
{
    const auto index = std::ranges::find(kFieldOrder, field) - std::begin(kFieldOrder);
    for (auto skipped = 0; skipped < index; ++skipped) {
        const std::size_t end = descriptor.find(kSeparator);
        if (end == std::string_view::npos)
            return {};
        descriptor.remove_prefix(end + kSeparator.size());
    }
    return descriptor.substr(0, descriptor.find(kSeparator));
}

} // namespace

Route DescriptorFields::route() const
{
    return static_cast<Route>(Common::toNumber<std::uint16_t>(transport));
}

void DescriptorFields::setRoute(Route route)
{
    transport = std::to_string(static_cast<unsigned>(route));
}

DescriptorFields splitDescriptor(std::string_view descriptor)
{
    DescriptorFields fields;
    for (const auto field : kFieldOrder) {
        const std::size_t end = descriptor.find(kSeparator);
        fields.*field = descriptor.substr(0, end);
        if (end == std::string_view::npos)
            break;
        descriptor.remove_prefix(end + kSeparator.size());
    }
    return fields;
}

DeviceDescriptor joinDescriptor(const DescriptorFields& fields)
{
    // Some texts come from devices. A separator in one of them must not shift the route and address that follow. It
    // becomes as many blanks, so the length is known before.
    std::size_t length = (std::size(kFieldOrder) - 1) * kSeparator.size();
    for (const auto field : kFieldOrder)
        length += (fields.*field).size();

    DeviceDescriptor descriptor;
    descriptor.reserve(length);
    std::string_view glue;
    for (const auto field : kFieldOrder) {
        const std::string& text = fields.*field;
        descriptor.append(glue);
        if (text.find(kSeparator) == std::string::npos)
            descriptor.append(text);
        else
            descriptor.append(Common::replaceAll(text, kSeparator, "  "));
        glue = kSeparator;
    }
    return descriptor;
}

std::string getCacheKey(std::string_view descriptor)
{
    return std::string(fieldOf(descriptor, &Fields::sysfsPath));
}

std::uint16_t getDescriptorNumber(std::string_view descriptor)
{
    return Common::toNumber<std::uint16_t>(fieldOf(descriptor, &Fields::deviceNumber));
}

bool isSameDevice(std::string_view first, std::string_view second)
{
    return fieldOf(first, &Fields::sysfsPath) == fieldOf(second, &Fields::sysfsPath) &&
           fieldOf(first, &Fields::address) == fieldOf(second, &Fields::address);
}

std::uint16_t getDeviceType(std::string_view descriptor)
{
    const std::string_view deviceKind = fieldOf(descriptor, &Fields::deviceKind);
    for (const auto& [kind, type] : kDeviceTypes) {
        if (deviceKind == kind)
            return type;
    }
    return DeviceType::kOther;
}

bool isExpander(std::string_view descriptor)
{
    const DescriptorFields fields = splitDescriptor(descriptor);
    return fields.route() == Route::Aacraid && fields.deviceKind == DeviceKind::kExpander;
}

std::uint16_t getLogicalDriveNumber(std::string_view descriptor)
{
    const DescriptorFields fields = splitDescriptor(descriptor);
    if (addressForm(fields.address) != AddressForm::Ciss)
        return 0;

    const LunAddress lun = parseLunAddress(fields.address);
    const bool isLogicalDevice =
        fields.deviceKind == DeviceKind::kExternalLogicalDevice || fields.deviceKind == DeviceKind::kLocalLogicalDevice;
    return isLogicalDevice ? lun[2] : lun[3] & 0x3F;
}

std::string getAddressText(std::string_view descriptor)
{
    const std::string address = splitDescriptor(descriptor).address;
    return addressForm(address) == AddressForm::Ciss ? std::string(addressBody(address)) : sasDigitsOf(address);
}

void getAddressBytes(std::string_view descriptor, std::span<std::uint8_t, 8> bytes)
{
    HexStringToBuffer(getAddressText(descriptor), bytes);
}

std::uint8_t getPhy(std::string_view descriptor)
{
    return phyOf(splitDescriptor(descriptor).address);
}

std::uint8_t getAttachedPhy(std::string_view descriptor)
{
    return phyOf(splitDescriptor(descriptor).attachedAddress);
}

std::string getAttachedSASAddress(std::string_view descriptor)
{
    return sasDigitsOf(splitDescriptor(descriptor).attachedAddress);
}

} // namespace Core::SysMod
