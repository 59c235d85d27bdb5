#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The requests of SAS host bus adapter drivers with a CSMI interface. Numbers are in host byte order.
///
/// A buffer is a header and a body. The SSP and SMP bodies also travel to aacraid controllers, under another header.
namespace Core::SysMod::Csmi {

inline constexpr std::uint32_t kGetDriverInfo = 0xCC770001;
inline constexpr std::uint32_t kGetControllerConfig = 0xCC770002;
inline constexpr std::uint32_t kGetControllerStatus = 0xCC770003;
inline constexpr std::uint32_t kGetPhyInfo = 0xCC770014;
inline constexpr std::uint32_t kSmpPassthrough = 0xCC770017;
inline constexpr std::uint32_t kSspPassthrough = 0xCC770018;
inline constexpr std::uint32_t kPauseBackgroundActivity = 0xCC770031;
inline constexpr std::uint32_t kResumeBackgroundActivity = 0xCC770032;

inline constexpr std::uint32_t kTimeoutSeconds = 60;
inline constexpr std::uint16_t kHeaderDirectionWrite = 1;

using SasAddress = std::array<std::uint8_t, 8>; ///< In wire order.

struct Header {
    std::int32_t controllerNumber;
    std::uint32_t length;     ///< Of the whole buffer.
    std::uint32_t returnCode; ///< Written by the driver; 0 is success.
    std::uint32_t timeout;    ///< Seconds.
    std::uint16_t direction;
    std::uint16_t padding;
};
static_assert(sizeof(Header) == 20);

// Information about the adapter. Only the sizes of these three buffers are published; the layouts are our own.

struct Version {
    std::uint16_t majorNumber;
    std::uint16_t minorNumber;
    std::uint16_t build;
    std::uint16_t release;
};

struct DriverInfoBuffer {
    Header header;
    Version version;
    std::array<std::uint8_t, 168> reserved;
};
static_assert(sizeof(DriverInfoBuffer) == 196);

inline constexpr std::uint16_t kUnknownSlot = 0xFFFF;

struct ControllerConfigBuffer {
    Header header;
    std::uint16_t slotNumber;
    Version firmware;
    Version bios;
    std::uint8_t pciBus;
    std::uint8_t pciDevice;
    std::uint8_t pciFunction;
    std::array<char, 81> serialNumber; ///< Ends at a zero byte, if it has one.
    std::array<std::uint8_t, 78> reserved;
};
static_assert(sizeof(ControllerConfigBuffer) == 200);

enum class ControllerStatus : std::uint32_t { Good = 1, Failed = 2, Offline = 3, PowerOff = 4 };

struct ControllerStatusBuffer {
    Header header;
    ControllerStatus status;
    std::array<std::uint8_t, 32> reserved;
};
static_assert(sizeof(ControllerStatusBuffer) == 56);

// The phys of the adapter

inline constexpr std::uint8_t kEndDevice = 0x10;
inline constexpr std::uint8_t kEdgeExpander = 0x20;
inline constexpr std::uint8_t kFanoutExpander = 0x30;

inline constexpr std::uint8_t kProtocolSata = 0x01;
inline constexpr std::uint8_t kProtocolSmp = 0x02;
inline constexpr std::uint8_t kProtocolStp = 0x04;
inline constexpr std::uint8_t kProtocolSsp = 0x08;

struct PhyEntity {
    std::array<std::uint8_t, 20> reserved0;
    std::uint8_t phyIdentifier;
    std::array<std::uint8_t, 7> reserved1;
    std::uint8_t portIdentifier;
    std::array<std::uint8_t, 7> reserved2;
    std::uint8_t attachedDeviceType;
    std::array<std::uint8_t, 2> reserved3;
    std::uint8_t attachedTargetProtocols;
    std::array<std::uint8_t, 8> reserved4;
    SasAddress attachedSasAddress;
    std::array<std::uint8_t, 8> reserved5;
};
static_assert(offsetof(PhyEntity, portIdentifier) == 28 && offsetof(PhyEntity, attachedDeviceType) == 36);
static_assert(offsetof(PhyEntity, attachedSasAddress) == 48 && sizeof(PhyEntity) == 64);

struct PhyInfoBuffer {
    Header header;
    std::uint8_t phyCount;
    std::array<std::uint8_t, 3> reserved;
    std::array<PhyEntity, 32> phys;
};
static_assert(sizeof(PhyInfoBuffer) == 2072);

// SSP pass-through

inline constexpr std::uint8_t kAnyPort = 0xFF;
inline constexpr std::uint32_t kSspRead = 1;
inline constexpr std::uint32_t kSspWrite = 2;
inline constexpr std::uint32_t kSspUnspecified = 4;
inline constexpr std::uint8_t kSenseDataPresent = 2;

struct SspBody {
    std::uint8_t phyIdentifier;
    std::uint8_t portIdentifier;
    std::uint8_t connectionRate; ///< 0: as negotiated.
    std::uint8_t reserved0;
    SasAddress destination;
    std::array<std::uint8_t, 8> lun;
    std::uint8_t cdbLength;
    std::array<std::uint8_t, 3> reserved1;
    std::array<std::uint8_t, 16> cdb;
    std::uint32_t flags;
    std::array<std::uint8_t, 24> reserved2;
    std::uint32_t dataLength;

    // Written by the driver.
    std::uint8_t connectionStatus;
    std::uint8_t sspStatus;
    std::array<std::uint8_t, 2> reserved3;
    std::uint8_t dataPresent;
    std::uint8_t scsiStatus;
    std::array<std::uint8_t, 2> responseLength; ///< Most significant byte first.
    std::array<std::uint8_t, 256> response;
    std::uint32_t bytesTransferred;
};

/// The data follows directly.
struct SspBuffer {
    Header header;
    SspBody body;
};
static_assert(offsetof(SspBuffer, body.flags) == 60 && offsetof(SspBuffer, body.dataLength) == 88);
static_assert(offsetof(SspBuffer, body.response) == 100 && sizeof(SspBuffer) == 360);

// SMP pass-through

inline constexpr std::uint8_t kSmpRequestFrame = 0x40;

struct SmpFrame {
    std::uint8_t frameType;
    std::uint8_t function;
    std::uint8_t byte2; ///< In a response, the function result.
    std::uint8_t byte3;
    std::array<std::uint8_t, 1016> bytes; ///< From byte 4 of the frame on.
};

struct SmpBody {
    std::uint8_t phyIdentifier;
    std::uint8_t portIdentifier;
    std::uint8_t connectionRate; ///< 0: as negotiated.
    std::uint8_t reserved0;
    SasAddress destination;
    std::uint32_t requestLength;
    SmpFrame request;

    // Written by the driver.
    std::uint8_t connectionStatus;
    std::array<std::uint8_t, 3> reserved1;
    std::uint32_t responseBytes;
    SmpFrame response;
};

struct SmpBuffer {
    Header header;
    SmpBody body;
};
static_assert(offsetof(SmpBuffer, body.response) == 1064 && sizeof(SmpBuffer) == 2084);

// Pausing and resuming the background activity of a drive

struct BackgroundActivityBuffer {
    Header header;
    SasAddress target;
    std::array<std::uint8_t, 64> reserved;
};
static_assert(sizeof(BackgroundActivityBuffer) == 92);

} // namespace Core::SysMod::Csmi
