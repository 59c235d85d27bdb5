#pragma once

#include "os/ioctl/csmi_records.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// The requests of the aacraid driver's management node. Numbers are in host byte order.
namespace Core::SysMod::Aacraid {

inline constexpr std::uint32_t FSACTL_SENDFIB = 0x42008;
inline constexpr std::uint32_t FSACTL_SEND_RAW_SRB = 0x4204C;
inline constexpr std::uint32_t FSACTL_MINIPORT_REV_CHECK = 0x420EC;

// Raw SCSI request blocks. The reply lies `count` bytes after the start of the request.

inline constexpr std::uint32_t kSrbDataIn = 0x40;
inline constexpr std::uint32_t kSrbDataOut = 0x80;

struct Srb {
    std::uint32_t function; ///< 0: execute a SCSI command.
    std::uint32_t channel;
    std::uint32_t id;
    std::uint32_t lun;
    std::uint32_t timeout;
    std::uint32_t flags;
    std::uint32_t count; ///< The size of the request: 64 with a scatter entry, 56 without.
    std::uint32_t retryLimit;
    std::uint32_t cdbSize;
    std::array<std::uint8_t, 16> cdb;
    std::uint32_t scatterEntryCount;
};
static_assert(offsetof(Srb, cdb) == 36 && sizeof(Srb) == 56);

struct SrbReply {
    std::uint32_t status; ///< 0: the firmware took the command.
    std::uint32_t srbStatus;
    std::uint32_t scsiStatus;
    std::uint32_t bytesTransferred;
    std::uint32_t senseLength;
    std::array<std::uint8_t, 30> sense;
};
static_assert(sizeof(SrbReply) == 52);

struct SrbWithoutData {
    Srb request;
    SrbReply reply;
};

struct SrbWithData {
    Srb request;
    std::uint32_t dataAddress; ///< Filled by Platform::ioctlWithData.
    std::uint32_t dataLength;
    SrbReply reply;
};
static_assert(offsetof(SrbWithoutData, reply) == 56 && offsetof(SrbWithData, reply) == 64);

// Adapter information

inline constexpr std::uint16_t kRequestAdapterInfo = 703;
inline constexpr std::uint16_t kRequestSupplementaryInfo = 706;
inline constexpr std::uint32_t kOptionSupplementaryInfo = 1U << 16;

struct FibHeader {
    std::uint32_t transferState;
    std::uint16_t command;
    std::uint8_t structureType;
    std::uint8_t reserved0;
    std::uint16_t size;
    std::uint16_t senderSize;
    std::array<std::uint8_t, 20> reserved1;
};

/// Of the data area, only the members that we read are named; each belongs to the answer of one command.
struct Fib {
    FibHeader header;
    std::array<std::uint8_t, 80> reserved0;
    std::uint32_t options; ///< kRequestAdapterInfo
    std::array<std::uint8_t, 116> reserved1;
    std::uint16_t virtualBus; ///< kRequestSupplementaryInfo, as are the next two.
    std::uint16_t virtualTarget;
    std::uint16_t virtualLun;
    std::array<std::uint8_t, 1810> reserved2;
};
static_assert(sizeof(FibHeader) == 32 && offsetof(Fib, options) == 32 + 80);
static_assert(offsetof(Fib, virtualBus) == 32 + 200 && sizeof(Fib) == 2048);

struct RevisionCheck {
    std::uint32_t compatibility;
    std::uint32_t version; ///< Bytes 3, 2 and 0 are the first three parts of the driver's version.
    std::uint32_t build;
};

// CISS commands and SMP frames, wrapped in a CSMI buffer that is the data of a vendor command

inline constexpr std::uint8_t kWrapperOpcode = 0x68; ///< Byte 6 of the CDB; byte 5 is the control code.
inline constexpr std::uint8_t kControlSmp = 0x17;
inline constexpr std::uint8_t kControlSsp = 0x18;

struct WrapperHeader {
    std::uint32_t headerLength;
    std::array<std::uint8_t, 8> signature;
    std::uint32_t timeout;
    std::uint32_t controlCode;
    std::uint32_t returnCode;
    std::uint32_t length; ///< Of the buffer without this header.
};

/// The data follows directly, and after it kWrappedSspTrailer unused bytes.
struct WrappedSsp {
    WrapperHeader header;
    Csmi::SspBody body;
};
inline constexpr std::size_t kWrappedSspTrailer = 4;
static_assert(offsetof(WrappedSsp, body.lun) == 40 && sizeof(WrappedSsp) == 368);

struct WrappedSmp {
    WrapperHeader header;
    Csmi::SmpBody body;
};
static_assert(offsetof(WrappedSmp, body.response) == 1072 && sizeof(WrappedSmp) == 2092);

} // namespace Core::SysMod::Aacraid
