#include "commands/ata/ata_commands.h"

using Interface::SysMod::Command::Direction;

namespace {

constexpr std::uint8_t kRequestSenseDataExt = 0x0B;
constexpr std::uint8_t kReadLogExt = 0x2F;
constexpr std::uint8_t kSanitizeDevice = 0xB4;
constexpr std::uint8_t kIdentifyDevice = 0xEC;

/// A drive starts to sanitize only when the LBA holds the key of the method.
struct SanitizeFunction {
    std::uint8_t feature;
    std::uint64_t key;
};

constexpr SanitizeFunction kStatus = {0x00, 0};
constexpr SanitizeFunction kCryptoScramble = {0x11, 0x43727970};
constexpr SanitizeFunction kBlockErase = {0x12, 0x426B4572};
constexpr SanitizeFunction kOverwrite = {0x14, 0x4F57'0000'0000};

// Bits of the count register.
constexpr std::uint8_t kOnePass = 0x01;
constexpr std::uint8_t kClearFailure = 0x01;
constexpr std::uint8_t kUnrestricted = 0x10;

/// The parts of the identify data that the drive sends with the bytes of each word exchanged.
constexpr struct {
    std::size_t offset;
    std::size_t length;
} kSerialNumber{20, 20}, kFirmwareRevision{46, 8}, kModelNumber{54, 40}, kWorldWideName{216, 8};

ATACommand::Request taskfile(std::uint8_t command, Direction direction, std::uint8_t count = 0, std::uint64_t lba = 0)
{
    const auto lbaByte = [lba](unsigned index) { return static_cast<std::uint8_t>(lba >> 8 * index); };
    return {
        .direction = direction,
        .previousRegisters = {.lbaLow = lbaByte(3), .lbaMid = lbaByte(4), .lbaHigh = lbaByte(5)},
        .currentRegisters =
            {.count = count, .lbaLow = lbaByte(0), .lbaMid = lbaByte(1), .lbaHigh = lbaByte(2), .command = command},
    };
}

ATACommand::Request sanitize(const SanitizeFunction& function, std::uint8_t count)
{
    auto request = taskfile(kSanitizeDevice, Direction::None, count, function.key);
    request.currentRegisters.features = function.feature;
    return request;
}

std::uint8_t failureMode(bool unrestricted)
{
    return unrestricted ? kUnrestricted : 0;
}

} // namespace

ATAIdentify::ATAIdentify() : ATACommand(taskfile(kIdentifyDevice, Direction::In))
{
    getRequest().buffer = m_reply;
}

void ATAIdentify::postProcess()
{
    for (const auto& field : {kSerialNumber, kFirmwareRevision, kModelNumber, kWorldWideName})
        for (std::size_t at = field.offset; at < field.offset + field.length; at += 2)
            std::swap(m_reply[at], m_reply[at + 1]);
}

ATARequestSense::ATARequestSense() : ATACommand(taskfile(kRequestSenseDataExt, Direction::None)) {}

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint8_t page, std::uint8_t pageCount,
                             std::span<std::uint8_t> buffer)
    : ATACommand(taskfile(kReadLogExt, Direction::In, pageCount, page << 8 | logAddress))
{
    getRequest().buffer = buffer;
}

ATASanitizeOverwrite::ATASanitizeOverwrite(bool unrestricted)
    : ATACommand(sanitize(kOverwrite, kOnePass | failureMode(unrestricted)))
{}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool unrestricted)
    : ATACommand(sanitize(kCryptoScramble, failureMode(unrestricted)))
{}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool unrestricted)
    : ATACommand(sanitize(kBlockErase, failureMode(unrestricted)))
{}

ATAGetSanitizeStatus::ATAGetSanitizeStatus() : ATACommand(sanitize(kStatus, 0)) {}

ATAClearFailedSanitize::ATAClearFailedSanitize() : ATACommand(sanitize(kStatus, kClearFailure)) {}
