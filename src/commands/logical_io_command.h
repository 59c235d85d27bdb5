#pragma once

#include "commands/delivered_data.h"
#include "commands/transport/logical_io_device.h"
#include "os/requests.h"

/// Reads or writes whole blocks of a logical drive, of the size that the drive has. The buffer stays the caller's.
class LogicalIOCommand {
public:
    using Request = Interface::SysMod::Command::LogicalIORequest;

    enum class Access { Read, Write };

    /// `lba` counts blocks of `blockSize` bytes; the buffer must hold a whole number of them.
    LogicalIOCommand(Access access, std::span<std::uint8_t> buffer, std::uint64_t lba, std::uint32_t blockSize)
        : m_request{access == Access::Write ? Direction::Out : Direction::In, lba, buffer, blockSize}
    {}

    [[nodiscard]] bool execute(LogicalIODevice& device)
    {
        m_request.lowLevelStatus = 0;
        beforeSending(m_request.direction);
        const bool moved = device.sendLogicalIO(*this) && m_request.lowLevelStatus == 0;
        noteDelivery(m_request.direction, moved, Interface::SysMod::Command::writesData(m_request.direction));
        return moved;
    }

    Request& getRequest() { return m_request; }

private:
    using Direction = Interface::SysMod::Command::Direction;

    Request m_request;
};
