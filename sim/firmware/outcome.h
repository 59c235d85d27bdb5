#pragma once

#include "sim/model/bytes.h"

#include <optional>
#include <string>

namespace Sim {

struct Sense {
    std::uint8_t key = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    std::optional<std::uint32_t> information;

    /// In fixed format.
    Bytes encode() const;
};

inline constexpr Sense kNotReady{0x02, 0x3A};
inline constexpr Sense kHardwareError{0x04, 0x44};
inline constexpr Sense kInvalidOpcode{0x05, 0x20};
inline constexpr Sense kBlockOutOfRange{0x05, 0x21};
inline constexpr Sense kInvalidFieldInCdb{0x05, 0x24};
inline constexpr Sense kNoSuchUnit{0x05, 0x25};
inline constexpr Sense kInvalidFieldInPayload{0x05, 0x26};
inline constexpr Sense kCommandSequenceError{0x05, 0x2C};
inline constexpr Sense kUnitAttention{0x06, 0x29};

inline constexpr std::uint8_t kScsiGood = 0x00;
inline constexpr std::uint8_t kHostTimedOut = 0x03; ///< The host status of a command whose timeout ran out.
inline constexpr std::uint8_t kScsiCheckCondition = 0x02;

enum class Verdict {
    Ok,
    Failed,   ///< A sound request that the device could not serve.
    Rejected, ///< The request itself is wrong.
};

/// How a command ended. Each driver turns it into the status fields of its own records.
struct [[nodiscard]] Outcome {
    Verdict verdict = Verdict::Ok;
    std::uint8_t scsiStatus = kScsiGood;
    Bytes sense;
    int error = 0;                              ///< Not 0: the ioctl itself fails with this error number.
    std::optional<std::uint16_t> commandStatus; ///< Replaces the CISS command status that the driver would report.
    std::uint8_t hostStatus = 0;                ///< Not 0: SG_IO reports that the host adapter lost the command.
    std::string reason;                         ///< For the command log.

    // What a driver reports beside the answer, as a hostile firmware or kernel may report it. Unset, each driver
    // reports what the command did; set, it reports this however little the command moved or its record holds.
    std::optional<std::size_t> transferred;  ///< The count of bytes moved, even beyond the transfer.
    std::optional<std::size_t> senseLength;  ///< Of the sense data, even beyond what there is and what has room.
    std::optional<std::uint32_t> returnCode; ///< Of a CSMI request.

    bool isOk() const { return verdict == Verdict::Ok; }

    /// The length of sense data that a driver reports, whose record has room for `room` bytes of it.
    std::size_t reportedSenseLength(std::size_t room) const;
};

Outcome good();

/// The error number with which the ioctl of a request that a driver serves by itself fails when `outcome` is not good.
int ioctlErrorOf(const Outcome& outcome);

/// Both are CHECK CONDITION. Data answered before is still delivered.
Outcome rejected(std::string reason, const Sense& sense = kInvalidFieldInPayload);
Outcome failed(const Sense& sense = kHardwareError, std::string reason = {});

/// A SCSI status without sense data, such as BUSY.
Outcome failedWithStatus(std::uint8_t scsiStatus);
Outcome undelivered(int error);

/// The kernel gave up on the command after `milliseconds` and aborted it: a host status, no SCSI status, no data.
Outcome timedOut(std::uint32_t milliseconds);

} // namespace Sim
