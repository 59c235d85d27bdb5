#pragma once

#include "commands/bmic/bmic_command.h"
#include "commands/traits.h"

#include <algorithm>

/// Reads a piece of the controller's debug log, or its size, into the caller's buffer.
///
/// The buffer alone decides the transfer length: the lengths that the controller's other commands learn play no part.
class SenseDebugLogInfo : public BmicCommand {
public:
    SenseDebugLogInfo(std::uint8_t indexLow, std::uint8_t indexHigh, std::uint32_t offset,
                      std::span<std::uint8_t> buffer)
    {
        getRequest() = {.opcode = DebugLogParametersTrait::opcode, .parameter = offset, .buffer = buffer};
        setIndexLowByte(indexLow);
        setIndexHighByte(indexHigh);
    }

private:
    /// Each attempt reads into zeros: a retry that moves less than the buffer would else pass what the attempt
    /// before left there for its own.
    bool send(BMICDevice& device) override
    {
        std::ranges::fill(getRequest().buffer, std::uint8_t{0});
        return transmit(device);
    }
};
