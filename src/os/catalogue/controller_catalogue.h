#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// The controller models that we know. The ids are our own: they belong to no physical board.
namespace Core::SysMod {

/// Stands for the maker's PCI vendor id. It is assigned to nobody.
inline constexpr std::uint16_t kMakerVendorId = 0x7658;

/// A vendor and a device id as one number, the way descriptors and attributes carry them.
constexpr std::uint32_t makerPciId(std::uint16_t deviceId)
{
    return std::uint32_t{kMakerVendorId} << 16 | deviceId;
}

/// The boards of the HALMIRE generation, by the board id of their identify data. Their local NVRAM has a layout of its
/// own, whatever their firmware family.
inline constexpr std::uint32_t kHalmireBoardIds[] = {
    makerPciId(0x4001), makerPciId(0x4002), makerPciId(0x4003), makerPciId(0x4004), makerPciId(0x4005),
    makerPciId(0x4006), makerPciId(0x4007), makerPciId(0x4008), makerPciId(0x4009), makerPciId(0x400A),
};

/// The device and subsystem id given to a controller that shows only as a SCSI host of the "vxvr" driver.
inline constexpr std::uint16_t kVirtualControllerId = 0xF000;

/// The subsystem id of the model that reports the identifiers of external volumes with their words byte-swapped.
inline constexpr std::uint16_t kWordSwappingSubsystemId = 0x323D;

/// Vendor and subsystem vendor are kMakerVendorId in every row.
struct ControllerModel {
    std::uint16_t deviceId;
    std::uint16_t subsystemDeviceId; ///< Differs from row to row.
    std::string_view name;           ///< An ATTR_VALUE_CONTROLLER_NAME_ term.
    std::string_view family;         ///< An ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ term.
    std::string_view marketingName;
};

std::span<const ControllerModel> controllerCatalogue();

/// Null for a name that has no row, such as the generic one.
const ControllerModel* findControllerModel(std::string_view name);

/// The name of the model with these ids, or failing that with this subsystem id. Any other controller has the generic
/// name while generic controllers are supported, and else the empty one.
std::string_view lookupControllerName(std::uint32_t subsystemId, std::uint32_t pciId);

/// ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN for a name that has no row.
std::string_view lookupFirmwareFamily(std::string_view name);

} // namespace Core::SysMod
