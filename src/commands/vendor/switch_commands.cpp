#include "commands/vendor/switch_commands.h"

#include "commands/scsi/unit_commands.h"

namespace {

constexpr std::uint8_t kConfigurationBuffer = 0x01;
constexpr std::size_t kWordOffsets[] = {2, 16};

constexpr unsigned kReadyAttempts = 120;
constexpr std::uint32_t kReadyPauseMilliseconds = 2000;

Cdb configurationCdb(std::uint8_t opcode)
{
    return bufferCdb(opcode, kVendorBufferMode, kConfigurationBuffer, 0, kSwitchConfigurationSize);
}

} // namespace

ReadSwitchConfiguration::ReadSwitchConfiguration()
    : ScsiReadCommand(configurationCdb(ScsiOpcode::kReadBuffer), kSwitchConfigurationSize)
{}

bool ReadSwitchConfiguration::interpretReply()
{
    for (const std::size_t offset : kWordOffsets)
        convertField(offset, 2);
    return true;
}

WriteSwitchConfiguration::WriteSwitchConfiguration(std::span<const std::uint8_t, kSwitchConfigurationSize> block)
    : ScsiWriteCommand(configurationCdb(ScsiOpcode::kWriteBuffer), block)
{
    for (const std::size_t offset : kWordOffsets)
        reverseField(data(), offset, 2);
}

bool WriteSwitchConfiguration::send(SCSIDevice& device)
{
    if (!ScsiWriteCommand::send(device))
        return false;
    waitUntilReady(device, kReadyAttempts, kReadyPauseMilliseconds);
    return true;
}
