#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Core::SysMod {

/// Identifies a device that the operating system can reach: the members of DescriptorFields, joined by "\r\n".
/// Discovery writes it, devices keep it, and the senders find node, route and address in it.
using DeviceDescriptor = std::string;

/// How commands reach a device.
enum class Route : std::uint16_t {
    Ciss = 0,
    Aacraid = 1,
    Csmi = 2,
    BmicOverCsmi = 3,
    LogicalDriveByNumber = 4,
    ScsiGeneric = 5,
    DeviceByNumber = 6,
};

/// A field that discovery could not learn is empty. Numbers are decimal, ids upper-case hexadecimal.
struct DescriptorFields {
    std::string pciId;           ///< 0: vendor and device id; "0000" for an adapter seen only as a SCSI host.
    std::string pciSubsystemId;  ///< 1: subsystem vendor and device id.
    std::string pciClass;        ///< 2
    std::string sysfsPath;       ///< 3: also the key of the device in the caches.
    std::string nodePath;        ///< 4: may end in ":CSMIDEVID:" and a controller number.
    std::string slot;            ///< 5: "S:" and a number, or "UNKNOWN".
    std::string serialNumber;    ///< 6
    std::string firmwareVersion; ///< 7
    std::string biosVersion;     ///< 8
    std::string state;           ///< 9: a DeviceState.
    std::string reserved;        ///< 10
    std::string driverName;      ///< 11
    std::string driverModule;    ///< 12
    std::string driverVersion;   ///< 13: the aacraid form ends in a line feed.
    std::string fendrelStatus;   ///< 14: a FendrelStatus.
    std::string pciLocation;     ///< 15: domain (4 digits), bus, device and function (2 each).
    std::string osName;          ///< 16
    std::string description;     ///< 17
    std::string uniqueId;        ///< 18: of a volume.
    std::string deviceNumber;    ///< 19
    std::string transport;       ///< 20: the number of a Route.
    std::string address;         ///< 21: see os/device_address.h.
    std::string busType;         ///< 22: a BusType.
    std::string deviceKind;      ///< 23: a DeviceKind.
    std::string attachedAddress; ///< 24: of the controller or expander through which the device is reached.
    std::string model;           ///< 25
    std::string inUse;           ///< 26: an InUse; block devices only.

    /// An empty field reads as Route::Ciss.
    Route route() const;
    void setRoute(Route route);
};

namespace DeviceState {
inline constexpr char kOk[] = "OK";
inline constexpr char kUnknown[] = "UNKNOWN";
inline constexpr char kPowerOff[] = "POWEROFF";
inline constexpr char kFailed[] = "FAILED";
inline constexpr char kOffline[] = "OFFLINE";
} // namespace DeviceState

/// Whether the driver lets I/O to solid-state drives bypass the controller's firmware.
namespace FendrelStatus {
inline constexpr char kUnsupported[] = "NO";
inline constexpr char kEnabled[] = "YES:ENABLED";
inline constexpr char kDisabled[] = "YES:DISABLED";
} // namespace FendrelStatus

namespace BusType {
inline constexpr char kRaid[] = "RAID";
inline constexpr char kScsi[] = "SCSI";
inline constexpr char kScsiPassthrough[] = "SCSIPT";
inline constexpr char kNvme[] = "NVME";
inline constexpr char kAta[] = "ATA";
inline constexpr char kOther[] = "OTHER";
} // namespace BusType

namespace DeviceKind {
inline constexpr char kArrayController[] = "ARRAY_CONTROLLER";
inline constexpr char kCsmiHba[] = "CSMI_HBA";
inline constexpr char kNvmeDevice[] = "NVME_DEVICE";
inline constexpr char kDumbHba[] = "DUMB_HBA";
inline constexpr char kPhysicalDrive[] = "PHYSICAL_DRIVE";
inline constexpr char kTapeDrive[] = "TAPE_DRIVE";
inline constexpr char kSep[] = "SEP";
inline constexpr char kExpander[] = "EXPANDER";
inline constexpr char kExternalArrayController[] = "EXTERNAL_ARRAY_CONTROLLER";
inline constexpr char kUnknown[] = "UNKNOWN";
inline constexpr char kLocalLogicalDrive[] = "LOCAL_LOGICAL_DRIVE";
inline constexpr char kLocalLogicalDevice[] = "LOCAL_LOGICAL_DEVICE";
inline constexpr char kExternalLogicalDevice[] = "EXTERNAL_LOGICAL_DEVICE";
} // namespace DeviceKind

namespace InUse {
inline constexpr char kUnknown[] = "UNKNOWN";
inline constexpr char kYes[] = "YES";
inline constexpr char kNo[] = "NO";
} // namespace InUse

/// The keys of the lists of devices behind a controller. A controller may report further codes.
namespace DeviceType {
inline constexpr std::uint16_t kPhysicalDrive = 0;
inline constexpr std::uint16_t kTapeDrive = 1;
inline constexpr std::uint16_t kExpander = 5;
inline constexpr std::uint16_t kSep = 6;
inline constexpr std::uint16_t kExternalArrayController = 7;
inline constexpr std::uint16_t kOther = 8;
} // namespace DeviceType

/// Fields that the text does not reach are empty; text beyond the last field is dropped.
DescriptorFields splitDescriptor(std::string_view descriptor);
DeviceDescriptor joinDescriptor(const DescriptorFields& fields);

// Queries. A missing or malformed field gives 0, the empty text or false.

std::string getCacheKey(std::string_view descriptor);
std::uint16_t getDescriptorNumber(std::string_view descriptor);

/// The same sysfs directory and address, through whichever node.
bool isSameDevice(std::string_view first, std::string_view second);

/// An external controller is DeviceType::kOther here, although it is listed under a key of its own.
std::uint16_t getDeviceType(std::string_view descriptor);

/// True only for an expander that SMP frames can reach, that is behind an aacraid controller.
bool isExpander(std::string_view descriptor);

/// The volume number within the LUN address. A controller's own logical drives go by getDescriptorNumber.
std::uint16_t getLogicalDriveNumber(std::string_view descriptor);

/// The hexadecimal digits of the LUN address or SAS address.
std::string getAddressText(std::string_view descriptor);

/// The same as bytes; those that the digits do not reach stay as they are.
void getAddressBytes(std::string_view descriptor, std::span<std::uint8_t, 8> bytes);

// For devices behind a CSMI adapter

std::uint8_t getPhy(std::string_view descriptor);
std::uint8_t getAttachedPhy(std::string_view descriptor);
std::string getAttachedSASAddress(std::string_view descriptor);

} // namespace Core::SysMod
