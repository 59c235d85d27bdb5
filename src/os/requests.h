#pragma once

#include "common/capacity.h"

#include <array>
#include <cstdint>
#include <span>

#include <linux/nvme_ioctl.h>

/// What a device command hands to its sender (os/senders.h). The caller owns every buffer; any may be empty.
/// A low-level status is 0, or the error number of a delivery that failed. Timeouts are in seconds.
namespace Interface::SysMod::Command {

enum class Direction : std::uint32_t {
    In = 0,         ///< Data comes from the device.
    MessageIn = 1,  ///< A CISS message.
    Out = 2,        ///< Data goes to the device.
    MessageOut = 3, ///< A CISS message.
    InOut = 4,      ///< Both ways, in the same buffer.
    None = 5,
};

constexpr bool readsData(Direction direction)
{
    return direction == Direction::In || direction == Direction::InOut;
}

constexpr bool writesData(Direction direction)
{
    return direction == Direction::Out || direction == Direction::InOut;
}

/// The command status of a request that was not sent because the device has no usable address.
inline constexpr std::uint16_t kInvalidAddressStatus = 0x7F00;

struct BMICRequest {
    Direction direction = Direction::In;
    std::uint32_t timeout = 0;
    std::uint8_t opcode = 0;
    std::uint32_t parameter = 0;
    std::uint16_t index = 0;      ///< Such as a drive number.
    std::uint32_t blockCount = 0; ///< When not 0, the CDB announces it instead of the size of the buffer.
    std::span<std::uint8_t> buffer{};
    std::span<std::uint8_t> sense{};

    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
};

struct SCSIRequest {
    Direction direction = Direction::In;
    std::uint32_t timeout = 0;
    std::span<const std::uint8_t> cdb{};
    std::span<std::uint8_t> buffer{}; ///< The CSMI route shortens it to the bytes transferred.
    std::span<std::uint8_t> sense{};

    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    /// The bytes of the buffer that did not move, on the routes that carry a logical drive's blocks (the CISS driver,
    /// CISS over bsg, aacraid), which are the only ones that a transfer is judged by; 0 on the others.
    std::uint32_t residualCount = 0;
};

struct ATATaskfile {
    std::uint8_t features = 0;
    std::uint8_t count = 0;
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHigh = 0;
    std::uint8_t device = 0;
    std::uint8_t command = 0;
};

/// In the order of the ATA Status Return descriptor. "Upper" is the high-order byte of a 48-bit command.
struct ATAResultRegisters {
    std::uint8_t error = 0;
    std::uint8_t countUpper = 0;
    std::uint8_t count = 0;
    std::uint8_t lbaLowUpper = 0; ///< LBA (31:24)
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMidUpper = 0; ///< LBA (39:32)
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHighUpper = 0; ///< LBA (47:40); with fixed-format sense data, the flags of its byte 8.
    std::uint8_t lbaHigh = 0;
    std::uint8_t device = 0;
    std::uint8_t status = 0;
};

struct ATARequest {
    Direction direction = Direction::In;
    std::uint32_t timeout = 0;
    ATATaskfile previousRegisters{}; ///< The high-order bytes; device and command are not used.
    ATATaskfile currentRegisters{};  ///< A count left 0 is worked out from the size of the buffer.
    std::span<std::uint8_t> buffer{};
    std::span<std::uint8_t> sense{};

    ATAResultRegisters resultRegisters{};
    std::uint8_t senseResponseCode = 0;
    std::int32_t lowLevelStatus = 0;
    std::uint8_t scsiStatus = 0;
};

struct SMPRequest {
    std::uint8_t phyIdentifier = 0;
    std::uint8_t portIdentifier = 0;
    std::array<std::uint8_t, 8> destinationSASAddress{};
    std::uint8_t frameType = 0; ///< Of the request; afterwards of the response.
    std::uint8_t function = 0;  ///< Likewise.
    std::uint8_t requestByte2 = 0;
    std::uint8_t requestByte3 = 0;
    std::uint32_t requestLength = 0;  ///< Bytes of the request after its first four.
    std::uint32_t responseLength = 0; ///< Bytes wanted of the response after its first four.
    std::span<std::uint8_t> buffer{}; ///< Holds the former, then the latter.

    std::uint8_t functionResult = 0;
    std::uint8_t responseByte3 = 0;
    std::int32_t lowLevelStatus = 0;
};

/// Moves whole blocks of a logical drive. The address and the count that reaches the device are in blocks of the
/// drive's own size, so a buffer that holds no whole number of them is not sent.
struct LogicalIORequest {
    Direction direction = Direction::In;
    std::uint64_t lba = 0;
    std::span<std::uint8_t> buffer{};
    std::uint32_t blockSize = kBytesPerBlock;

    std::int32_t lowLevelStatus = 0;
};

/// Only the admin block reaches the driver; it carries its own timeout and buffer addresses.
struct NVMeRequest {
    Direction direction = Direction::In;
    std::uint32_t timeout = 0;
    nvme_admin_cmd command{};
};

} // namespace Interface::SysMod::Command
