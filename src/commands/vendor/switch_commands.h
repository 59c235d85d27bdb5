#pragma once

// The configuration block of a SAS switch. Callers see its 16-bit fields at 2 and 16 little-endian.

#include "commands/scsi/scsi_command.h"

inline constexpr std::size_t kSwitchConfigurationSize = 352;

class ReadSwitchConfiguration : public ScsiReadCommand {
public:
    ReadSwitchConfiguration();

private:
    bool interpretReply() override;
};

/// Waits up to four minutes for the switch to be ready again, and succeeds even if it is not.
class WriteSwitchConfiguration : public ScsiWriteCommand {
public:
    explicit WriteSwitchConfiguration(std::span<const std::uint8_t, kSwitchConfigurationSize> block);

private:
    bool send(SCSIDevice& device) override;
};
