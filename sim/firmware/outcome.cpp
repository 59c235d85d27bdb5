#include "sim/firmware/outcome.h"

#include <algorithm>
#include <cerrno>

namespace Sim {

Bytes Sense::encode() const
{
    constexpr std::uint8_t kCurrentFixedFormat = 0x70;
    constexpr std::uint8_t kInformationValid = 0x80;
    constexpr std::size_t kHeaderSize = 8;

    Bytes bytes(18);
    bytes[0] = kCurrentFixedFormat | (information ? kInformationValid : 0);
    bytes[2] = key;
    putBig(bytes, 3, 4, information.value_or(0));
    bytes[7] = static_cast<std::uint8_t>(bytes.size() - kHeaderSize);
    bytes[12] = asc;
    bytes[13] = ascq;
    return bytes;
}

std::size_t Outcome::reportedSenseLength(std::size_t room) const
{
    return senseLength.value_or(std::min(room, sense.size()));
}

Outcome good()
{
    return {};
}

int ioctlErrorOf(const Outcome& outcome)
{
    return outcome.error != 0 ? outcome.error : EIO;
}

Outcome rejected(std::string reason, const Sense& sense)
{
    Outcome outcome = failed(sense, std::move(reason));
    outcome.verdict = Verdict::Rejected;
    return outcome;
}

Outcome failed(const Sense& sense, std::string reason)
{
    return {.verdict = Verdict::Failed,
            .scsiStatus = kScsiCheckCondition,
            .sense = sense.encode(),
            .reason = std::move(reason)};
}

Outcome failedWithStatus(std::uint8_t scsiStatus)
{
    return {.verdict = Verdict::Failed, .scsiStatus = scsiStatus};
}

Outcome undelivered(int error)
{
    return {.verdict = Verdict::Failed, .error = error};
}

Outcome timedOut(std::uint32_t milliseconds)
{
    return {.verdict = Verdict::Failed,
            .hostStatus = kHostTimedOut,
            .reason = "the host gave it " + std::to_string(milliseconds) + " ms"};
}

} // namespace Sim
