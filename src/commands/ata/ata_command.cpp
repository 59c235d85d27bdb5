#include "commands/ata/ata_command.h"

#include "common/byte_view.h"
#include "common/hex.h"

namespace {

constexpr std::uint8_t kErrorAborted = 0x04;
constexpr std::uint8_t kStatusError = 0x01;
constexpr std::uint8_t kFlagCountUpperNonzero = 0x40;
constexpr std::uint8_t kFixedFormatCurrent = 0x70;
constexpr std::uint8_t kFixedFormatDeferred = 0x71;

} // namespace

bool ATACommand::execute(ATADevice& device)
{
    m_request.resultRegisters = {};
    m_request.senseResponseCode = 0;
    m_request.timeout = getTimeout();
    if (!device.sendATACommand(*this))
        return false;
    postProcess();
    return true;
}

std::string ATACommand::getReturnedRegistersText() const
{
    return bytesToHex(Common::bytesOf(getReturnedRegisters()), " ");
}

bool ATACommand::isAborted() const
{
    return getReturnedRegisters().error & kErrorAborted;
}

bool ATACommand::hasError() const
{
    return getReturnedRegisters().status & kStatusError;
}

bool ATACommand::isFixedFormatSense() const
{
    return m_request.senseResponseCode == kFixedFormatCurrent || m_request.senseResponseCode == kFixedFormatDeferred;
}

bool ATACommand::countUpperNonzero() const
{
    return getReturnedRegisters().lbaHighUpper & kFlagCountUpperNonzero;
}

std::uint16_t ATACommand::getReturnedCount() const
{
    return getReturnedRegisters().countUpper << 8 | getReturnedRegisters().count;
}

std::uint16_t ATACommand::getReturnedLbaLow() const
{
    return getReturnedRegisters().lbaMid << 8 | getReturnedRegisters().lbaLow;
}
