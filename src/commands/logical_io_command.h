#pragma once

#include "commands/transport/logical_io_device.h"
#include "os/requests.h"

/// Reads or writes whole 512-byte blocks of a logical drive. The buffer stays the caller's.
class LogicalIOCommand {
public:
    using Request = Interface::SysMod::Command::LogicalIORequest;

    enum class Access { Read, Write };

    LogicalIOCommand(Access access, std::span<std::uint8_t> buffer, std::uint64_t lba)
        : m_request{access == Access::Write ? Direction::Out : Direction::In, lba, buffer}
    {}

    [[nodiscard]] bool execute(LogicalIODevice& device)
    {
        m_request.lowLevelStatus = 0;
        return device.sendLogicalIO(*this) && m_request.lowLevelStatus == 0;
    }

    Request& getRequest() { return m_request; }

private:
    using Direction = Interface::SysMod::Command::Direction;

    Request m_request;
};
