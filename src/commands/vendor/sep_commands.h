#pragma once

// The settings and memories of an enclosure processor.

#include "commands/scsi/scsi_command.h"

class WriteSEPConfigurationMode : public ScsiWriteCommand {
public:
    explicit WriteSEPConfigurationMode(std::uint8_t mode);
};

/// Zoning is one of the configuration modes.
class WriteSEPZoning : public WriteSEPConfigurationMode {
public:
    explicit WriteSEPZoning(bool zoningOn);
};

/// Four bytes.
class ReadSEPConfigurationMode : public ScsiReadCommand {
public:
    ReadSEPConfigurationMode();
};

/// The first two of those bytes.
class ReadSEPZoning : public ScsiReadCommand {
public:
    ReadSEPZoning();
    bool isZoned() const;
};

class ReadSEPSubComponentNVRAM : public ScsiReadCommand {
public:
    ReadSEPSubComponentNVRAM(std::uint8_t bufferId, std::uint32_t length);
};

/// Searches the processor's EEPROM for its auto-revision record. Fails when there is none.
class ReadAutoRevNumber : public ScsiCommand {
public:
    std::uint8_t revision() const { return m_revision; }

private:
    bool send(SCSIDevice& device) override;
    /// Each piece is asked for by a transfer to the mailbox before it is read: the command reads all the same.
    bool changesDevice() const override { return false; }
    bool readEeprom(SCSIDevice& device, std::uint8_t offset, std::span<std::uint8_t> piece);

    std::uint8_t m_revision = 0;
};

inline constexpr std::size_t kChassisSerialNumberSize = 32;

class ReadChassisSerialNumber : public ScsiReadCommand {
public:
    ReadChassisSerialNumber();
};

/// Waits up to half a minute for the device to be ready again, and succeeds even if it is not.
class WriteChassisSerialNumber : public ScsiWriteCommand {
public:
    explicit WriteChassisSerialNumber(std::span<const std::uint8_t, kChassisSerialNumberSize> block);

private:
    bool send(SCSIDevice& device) override;
};
