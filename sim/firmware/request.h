#pragma once

#include "sim/firmware/outcome.h"
#include "sim/model/machine.h"

namespace Sim {

/// Seen from the host. A transfer of no bytes is always `None`.
enum class Direction { None, In, Out };

/// What a command can be addressed to, as bits.
enum Target : unsigned {
    kController = 1U << 0,
    kVolume = 1U << 1,
    kDisk = 1U << 2,
    kTape = 1U << 3,
    kSep = 1U << 4,
    kExpander = 1U << 5,
    kExternalController = 1U << 6,
    kAnyTarget = ~0U,
};

Target targetOf(const Device& device);

/// What the commands of every protocol have in common.
struct Request {
    Machine& machine;
    Target target;
    std::uint8_t opcode;
    Direction direction;
    ByteSpan data; ///< The host's whole transfer.
    /// How much of it the device transferred. The bus delivers only that much: the rest of the buffer is left as the
    /// host had it, whatever was written there.
    std::size_t answered = 0;

    /// Delivers as much of `bytes` as the transfer has room for, and yields `good()`.
    Outcome answer(ByteView bytes);

    template <typename Payload>
    Outcome answerWith(const Payload& payload)
    {
        return answer(bytesOfRecord(payload));
    }

    /// A copy of what the host sent.
    template <typename Payload>
    Payload payload() const
    {
        return recordFrom<Payload>(data);
    }
};

} // namespace Sim
