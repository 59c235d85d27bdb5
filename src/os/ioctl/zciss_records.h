#pragma once

#include "os/ioctl/request_number.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// The requests of the drivers of CISS array controllers. Numbers are in host byte order.
namespace Core::SysMod::Zciss {

inline constexpr std::uint32_t ZCISS_PASSTHRU = 0xC054420B;
inline constexpr std::uint32_t ZCISS_BIG_PASSTHRU = 0xC0584212;
inline constexpr std::uint32_t ZCISS_REGNEWD = 0x420E; ///< Registers new disks; takes no argument.

enum class RequestType : std::uint8_t { Command = 0, Message = 1 };
enum class Transfer : std::uint8_t { None = 0, Write = 1, Read = 2 };
inline constexpr std::uint8_t kSimpleQueueing = 4;

/// The command statuses that mean "done"; every other one is a failure of some kind.
inline constexpr std::uint16_t kCommandSuccess = 0;
inline constexpr std::uint16_t kCommandDataUnderrun = 2;
inline constexpr std::uint16_t kCommandDataOverrun = 3;

/// What the small and the large record begin with.
struct Command {
    std::array<std::uint8_t, 8> lunAddress;
    std::uint8_t cdbLength;
    RequestType type : 3;
    std::uint8_t attribute : 3;
    Transfer transfer : 2;
    std::uint16_t timeout; ///< Seconds.
    std::array<std::uint8_t, 16> cdb;

    // Written by the driver.
    std::uint8_t scsiStatus;
    std::uint8_t senseLength;
    std::uint16_t commandStatus;
    std::uint32_t residualCount;
    std::array<std::uint8_t, 8> moreErrorInformation;
    std::array<std::uint8_t, 32> sense;
};
static_assert(offsetof(Command, timeout) == 10 && offsetof(Command, scsiStatus) == 28);
static_assert(offsetof(Command, sense) == 44 && sizeof(Command) == 76);

struct Passthrough {
    Command command;
    std::uint16_t dataSize;
    std::uint16_t padding;
    std::uint32_t dataAddress; ///< Filled by Platform::ioctlWithData.
};
static_assert(sizeof(Passthrough) == recordSizeOf(ZCISS_PASSTHRU) && offsetof(Passthrough, dataAddress) == 80);

struct BigPassthrough {
    Command command;
    std::uint32_t allocationUnit; ///< The driver splits the data into pieces of this size.
    std::uint32_t dataSize;
    std::uint32_t dataAddress; ///< Filled by Platform::ioctlWithData.
};
static_assert(sizeof(BigPassthrough) == recordSizeOf(ZCISS_BIG_PASSTHRU) &&
              offsetof(BigPassthrough, dataAddress) == 84);

} // namespace Core::SysMod::Zciss
