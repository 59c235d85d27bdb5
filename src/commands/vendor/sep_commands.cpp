#include "commands/vendor/sep_commands.h"

#include "commands/scsi/unit_commands.h"
#include "common/timing.h"

#include <algorithm>

using namespace ScsiOpcode;

namespace {

// The configuration mode travels in command blocks of the BMIC form, sent to the processor itself.
constexpr std::uint8_t kBmicRead = 0x26;
constexpr std::uint8_t kBmicWrite = 0x27;
constexpr std::uint8_t kSetMode = 0x10;
constexpr std::uint8_t kSenseMode = 0x11;
constexpr std::uint8_t kUnzoned = 0;
constexpr std::uint8_t kZoned = 2;

// READ(6) and WRITE(6) reach small mailboxes of the processor, named by the block address.
constexpr std::uint8_t kEepromMailbox = 0x90;
constexpr std::uint8_t kSerialNumberMailbox = 0x93;
constexpr std::uint8_t kMailboxWriteFlags = 0xE0;

// The EEPROM is read piecewise: a request names an offset, and the reply repeats its first bytes before the data.
constexpr std::size_t kEepromSize = 256;
constexpr std::size_t kEepromPieceSize = 4;
constexpr std::size_t kEepromRequestSize = 512;
constexpr std::uint8_t kEepromReplySize = 8;
constexpr std::size_t kEepromReplyData = 3;
constexpr std::uint8_t kEepromRead = 0x02;
constexpr std::uint8_t kEepromAddress = 0xAC;

constexpr std::uint8_t kRevisionTag = 's';
constexpr std::size_t kRevisionAfterTag = 3;

constexpr unsigned kReadyAttempts = 59;
constexpr std::uint32_t kReadyPauseMilliseconds = 500;

Cdb senseModeCdb(std::uint16_t length)
{
    return Cdb(10, {kBmicRead}).put(6, 1, kSenseMode).put(7, 2, length);
}

Cdb readMailboxCdb(std::uint8_t mailbox, std::uint8_t length)
{
    return Cdb(6, {kRead6, 0, 0, mailbox, length});
}

Cdb writeMailboxCdb(std::uint8_t mailbox, std::uint8_t length)
{
    return Cdb(6, {kWrite6, kMailboxWriteFlags, 0, mailbox, length});
}

} // namespace

WriteSEPConfigurationMode::WriteSEPConfigurationMode(std::uint8_t mode)
    : ScsiWriteCommand(Cdb(10, {kBmicWrite, 0, mode}).put(6, 1, kSetMode), {})
{}

WriteSEPZoning::WriteSEPZoning(bool zoningOn) : WriteSEPConfigurationMode(zoningOn ? kZoned : kUnzoned) {}

ReadSEPConfigurationMode::ReadSEPConfigurationMode() : ScsiReadCommand(senseModeCdb(4), 4) {}

ReadSEPZoning::ReadSEPZoning() : ScsiReadCommand(senseModeCdb(2), 2) {}

bool ReadSEPZoning::isZoned() const
{
    return reply()[0] == kZoned && reply()[1] == 0;
}

ReadSEPSubComponentNVRAM::ReadSEPSubComponentNVRAM(std::uint8_t bufferId, std::uint32_t length)
    : ScsiReadCommand(bufferCdb(kReadBuffer, kVendorBufferMode, bufferId, 0, length), length)
{}

bool ReadAutoRevNumber::send(SCSIDevice& device)
{
    std::array<std::uint8_t, kEepromSize> eeprom{};
    for (std::size_t offset = 0; offset < eeprom.size(); offset += kEepromPieceSize)
        if (!readEeprom(device, offset, std::span(eeprom).subspan(offset, kEepromPieceSize)))
            return abandon();

    const auto searchEnd = eeprom.end() - kRevisionAfterTag;
    const auto tag = std::find(eeprom.begin(), searchEnd, kRevisionTag);
    if (tag == searchEnd)
        return abandon();
    m_revision = tag[kRevisionAfterTag];
    return true;
}

bool ReadAutoRevNumber::readEeprom(SCSIDevice& device, std::uint8_t offset, std::span<std::uint8_t> piece)
{
    std::array<std::uint8_t, kEepromRequestSize> request = {kEepromMailbox, kEepromRead, kEepromAddress, offset};
    std::array<std::uint8_t, kEepromReplySize> reply = {kEepromMailbox, kEepromRead, kEepromAddress, offset};
    if (!transfer(device, writeMailboxCdb(kEepromMailbox, kEepromReplySize), Direction::Out, request) ||
        !transfer(device, readMailboxCdb(kEepromMailbox, kEepromReplySize), Direction::In, reply))
        return false;
    Common::ByteView(reply).sub(kEepromReplyData).copyTo(piece);
    return true;
}

ReadChassisSerialNumber::ReadChassisSerialNumber()
    : ScsiReadCommand(readMailboxCdb(kSerialNumberMailbox, kChassisSerialNumberSize), kChassisSerialNumberSize)
{}

WriteChassisSerialNumber::WriteChassisSerialNumber(std::span<const std::uint8_t, kChassisSerialNumberSize> block)
    : ScsiWriteCommand(writeMailboxCdb(kSerialNumberMailbox, kChassisSerialNumberSize), block)
{}

bool WriteChassisSerialNumber::send(SCSIDevice& device)
{
    if (!ScsiWriteCommand::send(device))
        return false;
    Common::sleepMilliseconds(kReadyPauseMilliseconds);
    waitUntilReady(device, kReadyAttempts, kReadyPauseMilliseconds);
    Common::sleepMilliseconds(kReadyPauseMilliseconds);
    return true;
}
