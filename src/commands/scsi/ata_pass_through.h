#pragma once

#include "commands/scsi/scsi_command.h"

/// ATA PASS-THROUGH (16) with a taskfile of a subclass's making. Both buffers stay the caller's.
class SCSIATAPassThrough : public ScsiCommand {
protected:
    /// Without a sense buffer the command uses its own.
    explicit SCSIATAPassThrough(std::span<std::uint8_t> data, std::span<std::uint8_t> sense = {})
        : m_data(data), m_callerSense(sense)
    {}

    /// Writes bytes 1 to 15 of the block and sets the direction of the request.
    virtual void fillCommand(Cdb& cdb, Request& request) = 0;

private:
    bool send(SCSIDevice& device) override
    {
        Cdb cdb(16, {ScsiOpcode::kAtaPassThrough16});
        fillCommand(cdb, getRequest());
        if (!m_callerSense.empty())
            getRequest().sense = m_callerSense;
        return transfer(device, cdb, getRequest().direction, m_data);
    }

    std::span<std::uint8_t> m_data;
    std::span<std::uint8_t> m_callerSense;
};
